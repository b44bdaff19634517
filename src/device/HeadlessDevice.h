#pragma once

#include "device/DeviceSession.h"
#include "device/DeviceState.h"
#include "device/HeadlessPages.h"

#include <cstddef>

namespace kelsun {

struct Operation;

// One device's state with its pages, without a window, filled by the operations run on it.
// kelsun-cli and the production line's stations configure devices through it.
struct HeadlessDevice : DeviceState {
    explicit HeadlessDevice(Operation& operation);
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;

    HeadlessPages view{record, deviceType};
    DeviceSession session;
    // How many of the session's failed steps whoever runs it has reported.
    std::size_t shownFailures = 0;
};

} // namespace kelsun
