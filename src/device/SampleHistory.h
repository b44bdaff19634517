#pragma once

#include "device/ReadingSample.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace kelsun {

// Current, lowest, highest and mean value of one series over a span; missed readings are
// counted, never averaged in.
struct SeriesStats {
    std::optional<double> current; // the newest sample's value (missing when it was missed)
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> mean;
    std::size_t answered = 0;
    std::size_t missed = 0;
};

// The samples of a watch, oldest first, bounded to the newest day: a sample older than 24 hours
// before the newest one is dropped, and so is the oldest beyond a day's worth at the shortest
// period (1 s), so memory stays bounded even when the wall clock steps back.
class SampleHistory {
public:
    static constexpr std::chrono::hours kKept{24};
    // 24 h at one sample per second, and the sample that opens the day.
    static constexpr std::size_t kMostSamples = 24 * 3600 + 1;

    void Add(const ReadingSample& sample);
    void Clear() { samples_.clear(); }
    const std::deque<ReadingSample>& Samples() const { return samples_; }
    bool Empty() const { return samples_.empty(); }

    // Over the samples no older than `span` before the newest one.
    SeriesStats Stats(ReadingSeries series, std::chrono::system_clock::duration span) const;

private:
    std::deque<ReadingSample> samples_;
};

} // namespace kelsun
