#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kelsun {

// The name of a backup of a device made at a local time: "<serial number>-<yyyyMMdd-hhmmss>.ini".
// The serial number comes from the device, so anything but letters, digits, '-' and '_' becomes '_'
// (no folder or drive can be named through it); a device without one is named "device".
// Attempt 2, 3, ... (when the name is taken: devices backed up in the same second, or the same
// device twice) adds "-2", "-3", ... before ".ini".
std::string BackupFileName(std::string_view serialNumber, const std::tm& localTime,
                           int attempt = 1);

} // namespace kelsun
