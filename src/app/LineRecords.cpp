#include "app/LineRecords.h"

#include "app/WholeFile.h"
#include "records/RecordStore.h"

#include <QRegularExpression>

#include <sstream>

namespace kelsun {

QString RecordPlaceShown(const QString& place) {
    // "scheme://user:secret@host" and "...password=secret" (a URI parameter or a key=value pair).
    static const QRegularExpression userPassword(QStringLiteral("([a-z]+://[^:/@\\s]*:)[^@/\\s]*@"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression passwordParameter(
        QStringLiteral("(password\\s*=\\s*)('[^']*'|[^&\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown = place;
    shown.replace(userPassword, QStringLiteral("\\1***@"));
    shown.replace(passwordParameter, QStringLiteral("\\1***"));
    return shown;
}

QString WriteRecordsCsv(const std::string& place, const QString& path) {
    const QString where = RecordPlaceShown(QString::fromStdString(place));
    auto store = OpenRecordStore(place);
    if (!store.Ok()) {
        return QStringLiteral("无法打开记录 %1：%2")
            .arg(where, RecordPlaceShown(QString::fromStdString(store.error)));
    }
    std::ostringstream csv;
    const auto exported = store.value->ExportCsv(csv);
    if (!exported.Ok()) {
        return QStringLiteral("无法读取记录 %1：%2")
            .arg(where, RecordPlaceShown(QString::fromStdString(exported.error)));
    }
    if (const QString error = WriteWholeFile(path, csv.str()); !error.isEmpty()) {
        return QStringLiteral("无法写入 %1：%2").arg(path, error);
    }
    return {};
}

} // namespace kelsun
