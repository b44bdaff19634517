#pragma once

#include "line/LineEngine.h"
#include "line/LinePlan.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace kelsun {

struct HeadlessDevice;
struct Operation;
class RecordStore;

// Where one device attempt runs: the line's plan, the station's record store and operation.
struct AttemptPlace {
    const LinePlan& plan;
    RecordStore& store;
    Operation& operation;
    // Whether the station's port went away (told by its receive thread).
    const std::atomic<bool>& portLost;
    std::size_t station = 0;
    std::string port;
    std::string stationName; // "<host>:<port>", as the records name it
};

struct AttemptOutcome {
    DeviceResult result;
    // The record store refused a call: the station must take no further device. Empty when it
    // kept up.
    std::string storeError;
};

// One device, found by identification on `device`'s session: its identity read, its model and
// record checked, its own values resolved, its configuration read, the line's file and its values
// written, read back into fresh pages and compared, and the attempt recorded (a row in
// "writing" before the first write frame, completed after; a device refused earlier gets its
// row too). Ends early at a stop between transactions or when the line goes.
AttemptOutcome RunDeviceAttempt(const AttemptPlace& place, HeadlessDevice& device);

} // namespace kelsun
