/*
 * Takes time from the steady clock, so deadlines built on Now() do not shift when the system time
 * is set; the collector itself does the waiting for changes.
 */
#include "protocol/BlockingWaiter.h"

#include "serial/ReplyCollector.h"

#include <thread>

namespace kelsun {

Waiter::TimePoint BlockingWaiter::Now() const {
    return std::chrono::steady_clock::now();
}

std::uint64_t BlockingWaiter::WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                            TimePoint deadline) {
    return collector.WaitForChange(lastSeen, deadline);
}

void BlockingWaiter::Pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace kelsun
