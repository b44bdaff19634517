#pragma once

#include "monitor/LogStamp.h"

#include <atomic>
#include <chrono>

namespace kelsun::test {

// A wall clock the test sets by hand; safe to read from several threads.
class FakeWallClock {
public:
    using time_point = std::chrono::system_clock::time_point;

    // The given UTC time of day on an arbitrary date.
    static time_point UtcTimeOfDay(int hour, int minute, int second, int millisecond) {
        using namespace std::chrono;
        return sys_days{year{2024} / March / 5} + hours{hour} + minutes{minute} + seconds{second} +
               milliseconds{millisecond};
    }

    void Set(time_point time) { now_.store(time); }
    void SetUtc(int hour, int minute, int second, int millisecond) {
        Set(UtcTimeOfDay(hour, minute, second, millisecond));
    }

    WallClock AsWallClock() {
        return [this] { return now_.load(); };
    }

private:
    std::atomic<time_point> now_{UtcTimeOfDay(0, 0, 0, 0)};
};

} // namespace kelsun::test
