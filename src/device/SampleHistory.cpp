/*
 * Keeps the sample history within its limits and computes statistics over its newest part. Both
 * the age limit and the span are measured from the newest sample's own time, not from the current
 * clock.
 */
#include "device/SampleHistory.h"

#include <algorithm>

namespace kelsun {

void SampleHistory::Add(const ReadingSample& sample) {
    samples_.push_back(sample);
    const auto oldestKept = sample.time - kKept;
    // The sample just added is never older than its own limit, so the loop stops before the deque
    // is empty and front() stays valid.
    while (samples_.size() > kMostSamples || samples_.front().time < oldestKept) {
        samples_.pop_front();
    }
}

SeriesStats SampleHistory::Stats(ReadingSeries series,
                                 std::chrono::system_clock::duration span) const {
    SeriesStats stats;
    if (samples_.empty()) {
        return stats;
    }
    stats.current = SeriesValue(samples_.back(), series);
    const auto from = samples_.back().time - span;
    double sum = 0;
    // From the newest back: a span is usually a small part of the day kept.
    for (auto it = samples_.rbegin(); it != samples_.rend() && it->time >= from; ++it) {
        const std::optional<double> value = SeriesValue(*it, series);
        if (!value) {
            ++stats.missed;
            continue;
        }
        ++stats.answered;
        sum += *value;
        // The first answered value serves as both minimum and maximum. Readings of 10, missed and
        // 20 give a mean of 15, with 2 answered and 1 missed.
        stats.minimum = std::min(stats.minimum.value_or(*value), *value);
        stats.maximum = std::max(stats.maximum.value_or(*value), *value);
    }
    if (stats.answered > 0) {
        stats.mean = sum / static_cast<double>(stats.answered);
    }
    return stats;
}

} // namespace kelsun
