#include "app/LineRecords.h"

#include "records/RecordStore.h"

#include <QRegularExpression>
#include <QSaveFile>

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
    QSaveFile file(path);
    const std::string bytes = csv.str();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
    }
    return {};
}

} // namespace kelsun
