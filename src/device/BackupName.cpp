#include "device/BackupName.h"

#include <array>

namespace kelsun {

std::string BackupFileName(const GbkText& serialNumber, const std::tm& localTime, int attempt) {
    // Byte by byte: every byte of a double-byte character is above ASCII and becomes '_'.
    std::string name;
    for (const char c : serialNumber.Bytes()) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    if (name.empty()) {
        name = "device";
    }
    std::array<char, 20> stamp{};
    const std::size_t length =
        std::strftime(stamp.data(), stamp.size(), "-%Y%m%d-%H%M%S", &localTime);
    name.append(stamp.data(), length);
    if (attempt > 1) {
        name += "-" + std::to_string(attempt);
    }
    return name.append(".ini");
}

BackupSaved
SaveBackupUnderFreeName(const GbkText& serialNumber, const std::tm& localTime,
                        const std::function<NewFileResult(const std::string& fileName)>& create) {
    BackupSaved saved;
    for (int attempt = 1; attempt <= kMostBackupNames; ++attempt) {
        saved.fileName = BackupFileName(serialNumber, localTime, attempt);
        const NewFileResult result = create(saved.fileName);
        saved.error = result.error;
        if (!result.nameTaken) {
            return saved;
        }
    }
    saved.allNamesTaken = true;
    return saved;
}

} // namespace kelsun
