#pragma once

#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/HeadlessPages.h"
#include "models/DeviceType.h"

#include <cstddef>

namespace kelsun {

struct Operation;

// One device's pages, record and device type without a window, filled by the operations run on
// it. kelsun-cli and the production line's stations configure devices through it.
struct HeadlessDevice {
    explicit HeadlessDevice(Operation& operation);
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;

    DeviceConfig record;
    DeviceType deviceType = DeviceType::None;
    HeadlessPages view{record, deviceType};
    DeviceSession session;
    // How many of the session's failed steps whoever runs it has reported.
    std::size_t shownFailures = 0;
};

} // namespace kelsun
