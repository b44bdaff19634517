#pragma once

#include "device/SampleHistory.h"

#include <QList>
#include <QPointF>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

namespace kelsun {

// What the chart draws of a history over the span before its newest sample: x in milliseconds
// since the epoch. A span with more samples than the chart has room for is thinned to the lowest
// and highest value of each of kPlotBuckets equal time slices (in time order), so that drawing
// costs the same for an hour as for a day and no peak is lost; a slice with a missed reading
// keeps one marker.
struct WatchPlot {
    static constexpr int kPlotBuckets = 500;

    QList<QPointF> signal;
    QList<QPointF> temperature;
    QList<QPointF> humidity;
    QList<QPointF> missed; // y = 0, below the signal's 1-31
    qint64 fromMs = 0;
    qint64 toMs = 0;
    // Lowest and highest temperature or humidity drawn, for the readings' axis.
    std::optional<std::pair<double, double>> readingsRange;
};

// Temperature and humidity are drawn (and their misses marked) only `withReadings`.
WatchPlot PlotOf(const SampleHistory& history, std::chrono::system_clock::duration span,
                 bool withReadings);

// Everything the chart window shows of a history: the plot and each series' figures.
struct WatchDrawing {
    WatchPlot plot;
    std::array<SeriesStats, 3> stats; // signal, temperature, humidity
    bool withReadings = false;
};

WatchDrawing DrawingOf(const SampleHistory& history, std::chrono::system_clock::duration span,
                       bool withReadings);

} // namespace kelsun
