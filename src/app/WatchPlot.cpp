/*
 * Reduces a sample history to the points and figures the chart window shows. PlotOf walks the
 * span's samples once in time order; when there are too many, it gathers them by time slice and
 * writes out a slice's lowest and highest points as the next slice begins. DrawingOf adds each
 * series' statistics.
 */
#include "app/WatchPlot.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace kelsun {
namespace {

qint64 Milliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// One series' lowest and highest point within a slice, kept in time order.
struct SliceExtremes {
    std::optional<QPointF> low;
    std::optional<QPointF> high;

    void Add(const QPointF& point) {
        if (!low || point.y() < low->y()) {
            low = point;
        }
        if (!high || point.y() > high->y()) {
            high = point;
        }
    }
    // After the swap `low` is the earlier point: (0, 20), (1, 25), (2, 18) give (1, 25), then (2,
    // 18). A slice with one value gives one point, an empty slice none.
    void FlushInto(QList<QPointF>& points) {
        if (low && high && low->x() > high->x()) {
            std::swap(low, high);
        }
        if (low) {
            points.append(*low);
        }
        if (high && high != low) {
            points.append(*high);
        }
        low.reset();
        high.reset();
    }
};

} // namespace

WatchPlot PlotOf(const SampleHistory& history, std::chrono::system_clock::duration span,
                 bool withReadings) {
    WatchPlot plot;
    const auto& samples = history.Samples();
    if (samples.empty()) {
        return plot;
    }
    const auto newest = samples.back().time;
    const auto from = newest - span;
    auto first = samples.end();
    // Going back from the newest sample visits little more than the span. That sample is itself
    // within any span of zero or more, so `first` points at a sample afterwards.
    while (first != samples.begin() && std::prev(first)->time >= from) {
        --first;
    }
    plot.fromMs = Milliseconds(first->time);
    plot.toMs = Milliseconds(newest);
    const auto count = std::distance(first, samples.end());
    // A slice yields up to two points per series, so thinning pays only above 2 * 500 = 1000
    // samples.
    const bool thin = count > std::ptrdiff_t{2} * WatchPlot::kPlotBuckets;
    // The + 1 keeps the newest sample in the last slice, 499: over 24 hours a slice is 86400001 /
    // 500 = 172800.002 ms, and 86400000 / 172800.002 is just under 500.
    const double sliceMs =
        std::max(1.0, static_cast<double>(plot.toMs - plot.fromMs + 1) / WatchPlot::kPlotBuckets);

    std::array<SliceExtremes, 3> slices;
    std::array<QList<QPointF>*, 3> lists{&plot.signal, &plot.temperature, &plot.humidity};
    constexpr std::array<ReadingSeries, 3> kSeries{
        ReadingSeries::Signal, ReadingSeries::Temperature, ReadingSeries::Humidity};
    const std::size_t seriesCount = withReadings ? kSeries.size() : 1;
    long long slice = -1;
    bool sliceMissed = false;
    const auto flush = [&] {
        for (std::size_t i = 0; i < slices.size(); ++i) {
            slices[i].FlushInto(*lists[i]);
        }
        sliceMissed = false;
    };
    for (auto it = first; it != samples.end(); ++it) {
        const qint64 x = Milliseconds(it->time);
        if (thin) {
            const auto at = static_cast<long long>(static_cast<double>(x - plot.fromMs) / sliceMs);
            if (at != slice) {
                flush();
                slice = at;
            }
        }
        bool missed = false;
        for (std::size_t i = 0; i < seriesCount; ++i) {
            const std::optional<double> value = SeriesValue(*it, kSeries[i]);
            if (!value) {
                missed = true;
                continue;
            }
            const QPointF point(static_cast<qreal>(x), *value);
            if (thin) {
                slices[i].Add(point);
            } else {
                lists[i]->append(point);
            }
            // The signal has a fixed axis of its own, so it stays out of this range.
            if (i > 0) {
                const auto [low, high] = plot.readingsRange.value_or(std::pair{*value, *value});
                plot.readingsRange = std::pair{std::min(low, *value), std::max(high, *value)};
            }
        }
        if (missed && !sliceMissed) {
            plot.missed.append(QPointF(static_cast<qreal>(x), 0));
            sliceMissed = thin; // one marker per slice
        }
    }
    // No later sample closes the last slice, so it is written out here.
    flush();
    return plot;
}

WatchDrawing DrawingOf(const SampleHistory& history, std::chrono::system_clock::duration span,
                       bool withReadings) {
    // The figures come from the history itself, so thinning the points does not shift the mean.
    return {PlotOf(history, span, withReadings),
            {history.Stats(ReadingSeries::Signal, span),
             history.Stats(ReadingSeries::Temperature, span),
             history.Stats(ReadingSeries::Humidity, span)},
            withReadings};
}

} // namespace kelsun
