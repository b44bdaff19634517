#pragma once

#include "device/ProgressSink.h"

#include <stop_token>

namespace kelsun {

class DeviceLink;
class TrafficLog;
class Waiter;

// What one running device operation works with: the link to the device, the log it reports to,
// the waiter for its pauses, where its progress goes and the token that asks it to stop. A
// stopped operation ends between transactions; what it completed stays done.
struct Operation {
    DeviceLink& link;
    TrafficLog& log;
    Waiter& waiter;
    ProgressSink& progress;
    std::stop_token stop;

    bool StopRequested() const { return stop.stop_requested(); }
};

} // namespace kelsun
