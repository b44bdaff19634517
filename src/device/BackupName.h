#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kelsun {

// The name of a backup of a device made at a local time: "<serial number>-<yyyyMMdd-hhmmss>.ini".
// The serial number comes from the device, so anything but letters, digits, '-' and '_' becomes '_'
// (no folder or drive can be named through it); a device without one is named "device".
std::string BackupFileName(std::string_view serialNumber, const std::tm& localTime);

} // namespace kelsun
