#pragma once

#include "link/Waiter.h"

namespace kelsun {

// Blocks the calling thread on the collector's condition variable: for tools, tests and
// anything that runs without a window.
class BlockingWaiter final : public Waiter {
public:
    TimePoint Now() const override;
    std::uint64_t WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                TimePoint deadline, const std::stop_token& stop) override;
    bool Pause(std::chrono::milliseconds duration, const std::stop_token& stop) override;
};

} // namespace kelsun
