#pragma once

#include "common/GbkText.h"
#include "config/ProfileValues.h"
#include "models/DeviceType.h"
#include "view/ConfigFields.h"

#include <cstdint>
#include <string_view>

namespace kelsun {

class DeviceConfig;
struct Operation;

// What a device holds, read into pages of its own so that the pages and record of whoever asks
// stay as they are.
struct DeviceSnapshot {
    // Identification and every read succeeded: the values are the device's whole configuration.
    bool complete = false;
    DeviceType deviceType = DeviceType::None;
    // The configuration as a file holds it (MQTT password included), with the [Device] section.
    ProfileValues values{ProfileSections()};
    // From the identification, blanks trimmed, for naming a backup file.
    GbkText serialNumber;
};

// Identifies the device and reads all of its configuration, as opening the port and pressing
// 读设备配置 do, inside `operation` (its stop and progress apply). `record` is where the reading
// starts from (a copy is read into; the port and slave address it holds are asked first).
// `savedAt` goes into the [Device] section.
DeviceSnapshot ReadDeviceSnapshot(Operation& operation, const DeviceConfig& record,
                                  std::string_view savedAt);

} // namespace kelsun
