/*
 * Replaces a file in one step through QSaveFile, which writes to a temporary file until commit.
 */
#include "app/WholeFile.h"

#include <QSaveFile>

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

} // namespace kelsun
