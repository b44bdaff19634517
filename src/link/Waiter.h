#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>

namespace kelsun {

class ReplyCollector;

// How a device operation passes time while it waits for the line. The GUI's waiter keeps
// the window painting (user input held back) during the wait; BlockingWaiter simply
// blocks the calling thread; tests use a waiter that advances a simulated clock.
class Waiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Waiter() = default;

    virtual TimePoint Now() const = 0;
    // Returns once the collector's change count differs from `lastSeen`, `deadline` has
    // passed or a stop is requested; returns the change count then.
    virtual std::uint64_t WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                        TimePoint deadline, const std::stop_token& stop) = 0;
    // Lets `duration` pass, for the pauses a device needs between commands. Returns false
    // when a stop request cut it short.
    virtual bool Pause(std::chrono::milliseconds duration, const std::stop_token& stop) = 0;
};

} // namespace kelsun
