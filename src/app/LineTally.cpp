#include "app/LineTally.h"

#include <algorithm>

namespace kelsun {

void LineTally::Start(std::chrono::system_clock::time_point at) {
    started_ = at;
    counters_ = {};
}

void LineTally::Add(bool passed) {
    ++(passed ? counters_.passed : counters_.failed);
}

LineCounters LineTally::At(std::chrono::system_clock::time_point now) const {
    using std::chrono::duration;
    using Hours = duration<double, std::ratio<3600>>;
    LineCounters counters = counters_;
    if (counters.Total() > 0) {
        const Hours ran = std::max<Hours>(now - started_, std::chrono::minutes(1));
        counters.perHour = static_cast<double>(counters.Total()) / ran.count();
    }
    return counters;
}

} // namespace kelsun
