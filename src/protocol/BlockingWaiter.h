#pragma once

#include "protocol/Waiter.h"

namespace kelsun {

// Blocks the calling thread on the collector's condition variable: for tools, tests and
// anything that runs without a window.
class BlockingWaiter final : public Waiter {
public:
    TimePoint Now() const override;
    std::uint64_t WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                TimePoint deadline) override;
    void Pause(std::chrono::milliseconds duration) override;
};

} // namespace kelsun
