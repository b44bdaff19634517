#pragma once

#include "line/LineEngine.h"

#include <chrono>

namespace kelsun {

// The line's counters as the window shows them: devices passed and failed since 开始, and the
// rate per hour over the time the line has run.
class LineTally {
public:
    void Start(std::chrono::system_clock::time_point at);
    void Add(bool passed);
    // The rate counts at least a minute of running, so the first device does not read as
    // thousands per hour.
    LineCounters At(std::chrono::system_clock::time_point now) const;

private:
    std::chrono::system_clock::time_point started_{};
    LineCounters counters_;
};

} // namespace kelsun
