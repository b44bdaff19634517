#include "app/WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace kelsun {

QString WriteWholeFile(const QString& path, std::string_view bytes, FileAccess access) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (access == FileAccess::OwnerOnly) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Returning before a successful commit discards the temporary file and leaves the target
    // alone.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return file.errorString();
    }
    return {};
}

QString WriteNewOwnerFile(const QString& path, std::string_view bytes, bool& nameTaken) {
    nameTaken = false;
    // A temporary file is made readable and writable by its owner alone.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        return file.errorString();
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        return file.errorString();
    }
    // Qt's rename never replaces an existing file (on Linux in one step, renameat2's
    // RENAME_NOREPLACE or link and unlink).
    if (!file.rename(path)) {
        nameTaken = QFileInfo::exists(path);
        return file.errorString();
    }
    file.setAutoRemove(false);
    return {};
}

} // namespace kelsun
