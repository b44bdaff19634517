#pragma once

#include "common/GbkText.h"

#include <ctime>
#include <functional>
#include <string>

namespace kelsun {

// The name of a backup of a device made at a local time: "<serial number>-<yyyyMMdd-hhmmss>.ini".
// The serial number comes from the device, so anything but letters, digits, '-' and '_' becomes '_'
// (no folder or drive can be named through it); a device without one is named "device".
// Attempt 2, 3, ... (when the name is taken: devices backed up in the same second, or the same
// device twice) adds "-2", "-3", ... before ".ini".
std::string BackupFileName(const GbkText& serialNumber, const std::tm& localTime, int attempt = 1);

// What one try to create a file that must not exist yet gave.
struct NewFileResult {
    std::string error;      // empty when the file was created, otherwise the system's reason
    bool nameTaken = false; // refused only because a file of that name exists
};

// How a backup found its name.
struct BackupSaved {
    std::string fileName; // the name it was created under, or the last one tried
    std::string error;    // empty when created; otherwise why the last try failed
    bool allNamesTaken = false;
};

// The most names a device's backups of one second are given before saving gives up.
inline constexpr int kMostBackupNames = 1000;

// Creates the backup under the first free name of BackupFileName's attempts 1, 2, ...: each try
// creates the file exclusively through `create`, so that no backup replaces another and two
// savers of one name never both succeed; a name another saver took meanwhile costs only the next
// try. Stops at the first failure for another reason.
BackupSaved
SaveBackupUnderFreeName(const GbkText& serialNumber, const std::tm& localTime,
                        const std::function<NewFileResult(const std::string& fileName)>& create);

} // namespace kelsun
