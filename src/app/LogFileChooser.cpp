/*
 * Runs a save dialog and turns its result into a path and a text encoding. The encoding comes from
 * the file type picked, not from the file's extension, as both types list the same ones.
 */
#include "app/LogFileChooser.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

namespace kelsun {

std::optional<LogFileChoice> DialogLogFileChooser::ChooseLogFile(QWidget* owner) {
    const QString utf8 = QStringLiteral("UTF-8 文本 (*.txt *.log)");
    const QString gbk = QStringLiteral("GBK 文本，供旧版工具 (*.txt *.log)");
    // In and out: it preselects UTF-8, and the dialog overwrites it with the type the user leaves
    // selected.
    QString chosenType = utf8;
    const QString suggested = QDir::home().filePath(
        QStringLiteral("kelsun-log-%1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path =
        QFileDialog::getSaveFileName(owner, QStringLiteral("保存日志"), suggested,
                                     utf8 + QStringLiteral(";;") + gbk, &chosenType);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return LogFileChoice{path, chosenType == gbk ? LogEncoding::Gbk : LogEncoding::Utf8};
}

} // namespace kelsun
