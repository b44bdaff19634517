#include "app/LineTally.h"

namespace kelsun {

void LineTally::Start(std::chrono::system_clock::time_point at) {
    started_ = at;
    counters_ = {};
}

void LineTally::Add(bool passed) {
    ++(passed ? counters_.passed : counters_.failed);
}

LineCounters LineTally::At(std::chrono::system_clock::time_point now) const {
    LineCounters counters = counters_;
    counters.perHour = DevicesPerHour(counters.Total(), now - started_);
    return counters;
}

} // namespace kelsun
