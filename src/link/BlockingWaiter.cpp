#include "link/BlockingWaiter.h"

#include "serial/ReplyCollector.h"

#include <condition_variable>
#include <mutex>

namespace kelsun {

Waiter::TimePoint BlockingWaiter::Now() const {
    return std::chrono::steady_clock::now();
}

std::uint64_t BlockingWaiter::WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                            TimePoint deadline, const std::stop_token& stop) {
    return collector.WaitForChange(lastSeen, deadline, stop);
}

bool BlockingWaiter::Pause(std::chrono::milliseconds duration, const std::stop_token& stop) {
    // A condition variable that nothing notifies: only the stop request ends the wait early.
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

} // namespace kelsun
