// What the readings chart draws of a history: every point while they fit, the extremes of each
// time slice when they do not, and markers where a reading was missed.
#include "app/WatchPlot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelsun {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using std::chrono::system_clock;

const system_clock::time_point kStart{seconds(1'700'000'000)};

TEST(WatchPlotTest, AShortSpanDrawsEverySampleAndMarksEachMiss) {
    SampleHistory history;
    history.Add({kStart, 20, 25.0, 60.0});
    history.Add({kStart + seconds(1), std::nullopt, 25.5, 61.0});
    history.Add({kStart + seconds(2), 22, std::nullopt, std::nullopt});
    history.Add({kStart + seconds(3), 21, -3.0, 59.0});

    const WatchPlot plot = PlotOf(history, hours(1), true);
    EXPECT_EQ(plot.signal.size(), 3);
    EXPECT_EQ(plot.temperature.size(), 3);
    ASSERT_EQ(plot.missed.size(), 2);
    EXPECT_EQ(plot.missed[0], QPointF(1'700'000'001'000.0, 0));
    EXPECT_EQ(plot.fromMs, 1'700'000'000'000);
    EXPECT_EQ(plot.toMs, 1'700'000'003'000);
    ASSERT_TRUE(plot.readingsRange);
    EXPECT_EQ(*plot.readingsRange, (std::pair{-3.0, 61.0}));

    // Without readings, only the signal counts: its one miss.
    const WatchPlot gateway = PlotOf(history, hours(1), false);
    EXPECT_TRUE(gateway.temperature.isEmpty());
    EXPECT_EQ(gateway.missed.size(), 1);
    // The span ends at the newest sample.
    EXPECT_EQ(PlotOf(history, seconds(1), true).signal.size(), 2);
}

TEST(WatchPlotTest, ADayAtOneSecondIsThinnedWithoutLosingAPeakOrAMiss) {
    SampleHistory history;
    for (int i = 0; i < 24 * 3600; ++i) {
        const bool missed = i == 40'000;
        const int signal = i == 50'000 ? 31 : i == 60'000 ? 1 : 15;
        history.Add({kStart + seconds(i), missed ? std::nullopt : std::optional<int>(signal),
                     std::nullopt, std::nullopt});
    }
    const WatchPlot plot = PlotOf(history, hours(24), false);
    EXPECT_LE(plot.signal.size(), 2 * WatchPlot::kPlotBuckets);
    const auto [low, high] =
        std::minmax_element(plot.signal.begin(), plot.signal.end(),
                            [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    EXPECT_EQ(low->y(), 1);
    EXPECT_EQ(high->y(), 31);
    EXPECT_TRUE(std::is_sorted(plot.signal.begin(), plot.signal.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    ASSERT_EQ(plot.missed.size(), 1);
    EXPECT_EQ(plot.missed[0].x(), 1'700'040'000'000.0);
}

} // namespace
} // namespace kelsun
