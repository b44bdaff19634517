/*
 * Tests periodic sampling of signal, temperature and humidity, the history that keeps the samples
 * and computes statistics, and their CSV text. In the sampler tests a register map answers on a
 * fake line, a real link reads it, and the sampler reaches that link through a small source with
 * switches for a busy line and a closed port. The timer only records its period, so a test calls
 * OnTick itself to cause a reading. The clock moves only when asked, which makes sample times
 * exact. The history and CSV tests need none of this and work on hand-made samples.
 */
#include "FakeLine.h"
#include "RegisterDevice.h"

#include "device/DeviceSession.h"
#include "device/ReadingsSampler.h"
#include "device/SampleCsv.h"
#include "link/DeviceLink.h"
#include "monitor/MonitorTexts.h"
#include "protocol/RegisterTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelsun::testing {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

const RegisterEntry& kSignalRow = BroadcastRegisterTable[BroadcastRow::SignalStrength];
const RegisterEntry& kReadingsRow = BroadcastRegisterTable[BroadcastRow::Readings];

// The window's timer as the sampler drives it.
struct RecordedTimer final : SampleTimer {
    void Start(std::chrono::milliseconds period) override { running = period; }
    void Stop() override { running.reset(); }
    // Holds the period while the timer runs and is empty once it is stopped; no tick ever comes
    // from here.
    std::optional<std::chrono::milliseconds> running;
};

// The link over the fake line, with a switch for "another operation runs".
struct LinkLine final : SampleLine {
    LinkLine(DeviceLink& link, std::uint8_t product) : link_(link), product_(product) {}
    bool PortOpen() const override { return portOpen; }
    bool Busy() const override { return busy; }
    ReadingRead Read(system_clock::time_point time, const std::stop_token& stop) override {
        // Goes through the real reading function, so the frames counted on the line are the ones
        // it sends.
        return ReadReadingSample(link_, product_, time, stop);
    }
    // Separate from the open state of the fake line: clearing this makes the sampler see a closed
    // port, while closing the line lets a reading begin and then fail.
    bool portOpen = true;
    bool busy = false;

private:
    DeviceLink& link_;
    std::uint8_t product_;
};

class ReadingsSamplerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each pair of bytes makes one register, high byte first. The signal 23 sits in the high
        // byte of 0x1700; in the next row 0x09C4 is 2500 and 0x1770 is 6000, both in hundredths.
        device_.Put(kSignalRow, {23, 0});
        device_.Put(kReadingsRow, {0x09, 0xC4, 0x17, 0x70}); // 25.00 °C, 60.00 %RH
    }

    // The wall clock moves one second per reading.
    system_clock::time_point Tick() { return now_ += seconds(1); }

    // The order of these members matters: each is built from those above it, and the sampler comes
    // last because it uses the source, the timer, the clock value and the list of reasons.
    FakeLine line_;
    RegisterDevice device_{line_};
    DeviceLink link_{line_.Port(), line_.Collector(), line_.Log(), line_.WaiterForLine()};
    LinkLine source_{link_, ProductCodeOf(DeviceType::Kt310B)};
    RecordedTimer timer_;
    system_clock::time_point now_{seconds(1'700'000'000)};
    std::vector<std::string> stopped_;
    // The first callback stays null; the second collects the reasons given when sampling ends.
    ReadingsSampler sampler_{
        source_, timer_, [this] { return Tick(); }, {nullptr, [this](std::string_view why) {
                                                         stopped_.emplace_back(why);
                                                     }}};
};

TEST_F(ReadingsSamplerTest, StartsWithAReadingAndKeepsThePeriodWithinItsRange) {
    EXPECT_EQ(sampler_.Start(), "");
    ASSERT_EQ(sampler_.History().Samples().size(), 1U);
    EXPECT_EQ(timer_.running, std::chrono::milliseconds(2000));
    const ReadingSample& first = sampler_.History().Samples().front();
    // Tick advances the clock before returning it, so the first sample is one second past the
    // initial value.
    EXPECT_EQ(first.time, system_clock::time_point(seconds(1'700'000'001)));
    EXPECT_EQ(first.signal, 23);
    EXPECT_EQ(first.temperature, 25.0);
    EXPECT_EQ(first.humidity, 60.0);
    EXPECT_EQ(line_.Written().size(), 2U); // signal, then readings

    // A period outside 1 to 60 seconds is moved to the nearer limit, and the running timer takes
    // it at once.
    sampler_.SetPeriod(seconds(0));
    EXPECT_EQ(timer_.running, std::chrono::milliseconds(1000));
    sampler_.SetPeriod(seconds(90));
    EXPECT_EQ(timer_.running, std::chrono::milliseconds(60000));

    sampler_.OnTick();
    sampler_.OnTick();
    EXPECT_EQ(sampler_.History().Samples().size(), 3U);
    sampler_.Pause();
    EXPECT_FALSE(timer_.running);
    // A tick that still arrives after the pause must not add a sample.
    sampler_.OnTick();
    EXPECT_EQ(sampler_.History().Samples().size(), 3U);
}

TEST_F(ReadingsSamplerTest, AModelWithoutReadingsIsAskedOnlyForItsSignal) {
    // The fixture's own sampler is never started here, so the single frame on the line comes from
    // this one.
    LinkLine gateway{link_, ProductCodeOf(DeviceType::Kt320)};
    ReadingsSampler sampler{gateway, timer_, [this] { return Tick(); }, {}};
    sampler.Start();
    ASSERT_EQ(line_.Written().size(), 1U);
    EXPECT_EQ(Summary(line_.Written()[0]),
              Summary(RowRequest{RowRequest::Broadcast, BroadcastRow::SignalStrength}, 0, 0));
    EXPECT_FALSE(sampler.History().Samples().back().temperature);
}

TEST_F(ReadingsSamplerTest, AMissedReplyIsAMissingValueNeverAStandIn) {
    sampler_.Start();
    device_.Silence(kReadingsRow);
    sampler_.OnTick();
    // Silence lasts, so the readings row stays silent too and the third sample lacks all its
    // values.
    device_.Silence(kSignalRow);
    sampler_.OnTick();

    const auto& samples = sampler_.History().Samples();
    ASSERT_EQ(samples.size(), 3U);
    EXPECT_EQ(samples[1].signal, 23);
    EXPECT_FALSE(samples[1].temperature);
    EXPECT_FALSE(samples[1].humidity);
    EXPECT_FALSE(samples[2].signal);
    EXPECT_TRUE(sampler_.Running()); // a silent device is data, not the end

    // The span takes in all three samples: 23, 23 and a missed one. The mean divides by the two
    // answers, and current is empty because the newest sample has no signal.
    const SeriesStats signal = sampler_.History().Stats(ReadingSeries::Signal, seconds(60));
    EXPECT_FALSE(signal.current);
    EXPECT_EQ(signal.answered, 2U);
    EXPECT_EQ(signal.missed, 1U);
    EXPECT_EQ(signal.mean, 23.0);
}

TEST_F(ReadingsSamplerTest, NothingIsSentWhileTheLineIsBusyAndHeldBackTicksMergeIntoOne) {
    sampler_.Start();
    const std::size_t sent = line_.Written().size();
    source_.busy = true;
    sampler_.OnTick();
    sampler_.OnTick();
    sampler_.OnLineFree(); // still busy: another wait of the operation ended
    EXPECT_EQ(line_.Written().size(), sent);

    source_.busy = false;
    sampler_.OnLineFree();
    // One reading is two frames, so two held-back ticks add 2 frames, not 4.
    EXPECT_EQ(line_.Written().size(), sent + 2);
    sampler_.OnLineFree(); // nothing more was held back
    EXPECT_EQ(sampler_.History().Samples().size(), 2U);
}

TEST_F(ReadingsSamplerTest, StopsAndSaysSoWhenThePortClosesOrTheDeviceGoesAway) {
    source_.portOpen = false;
    // A refused start gives its reason as the return value; it adds nothing to the list checked at
    // the end.
    EXPECT_EQ(sampler_.Start(), kPortNotOpenStatus);
    EXPECT_FALSE(sampler_.Running());
    EXPECT_TRUE(line_.Written().empty());

    source_.portOpen = true;
    sampler_.Start();
    sampler_.OnPortClosed(false);
    EXPECT_FALSE(sampler_.Running());
    EXPECT_FALSE(timer_.running);

    // The adapter went away under the reading: the port refuses the frame.
    sampler_.Start();
    // The source still reports an open port, so the tick gets as far as sending, and the reason
    // becomes LineLost rather than PortClosed.
    line_.SetOpen(false);
    sampler_.OnTick();
    EXPECT_FALSE(sampler_.Running());
    // The two samples come from the two successful starts, which also shows that a restart keeps
    // the history.
    EXPECT_EQ(sampler_.History().Samples().size(), 2U); // no sample made up for the lost one

    // A closed port found at a tick (the notice not yet handled).
    line_.SetOpen(true);
    sampler_.Start();
    source_.portOpen = false;
    sampler_.OnTick();
    // In order: the close notice, the refused frame, and the closed port found at a tick.
    EXPECT_EQ(stopped_, (std::vector<std::string>{std::string(SamplerText::PortClosed),
                                                  std::string(SamplerText::LineLost),
                                                  std::string(SamplerText::PortClosed)}));
}

TEST(SampleHistoryTest, KeepsTheNewestDayAtMost) {
    SampleHistory history;
    system_clock::time_point time{seconds(1'700'000'000)};
    // 25 hours at one sample per second are 90000 samples, more than the history keeps.
    for (int i = 0; i < 25 * 3600; ++i) {
        history.Add({time += seconds(1), 10 + i % 3, std::nullopt, std::nullopt});
    }
    EXPECT_EQ(history.Samples().size(), SampleHistory::kMostSamples);
    // Both ends of the span are kept, so the count is one more than the seconds in it.
    EXPECT_EQ(history.Samples().back().time - history.Samples().front().time, SampleHistory::kKept);

    // A wall clock that steps back does not let the history grow.
    for (int i = 0; i < 10; ++i) {
        // These times lie behind the newest one, so dropping by age would remove nothing; the
        // limit on the count has to hold.
        history.Add({time - std::chrono::hours(1), 20, std::nullopt, std::nullopt});
    }
    EXPECT_EQ(history.Samples().size(), SampleHistory::kMostSamples);

    // Slower samples: only the last 24 hours stay.
    SampleHistory slow;
    for (int i = 0; i < 30; ++i) {
        slow.Add({time += std::chrono::hours(1), 5, std::nullopt, std::nullopt});
    }
    // The newest sample and the 24 before it; the one exactly 24 hours old still counts.
    EXPECT_EQ(slow.Samples().size(), 25U);
}

TEST(SampleHistoryTest, StatsCoverTheSpanBeforeTheNewestSample) {
    SampleHistory history;
    const system_clock::time_point start{seconds(1'700'000'000)};
    const std::vector<std::optional<int>> signals{31, 5, std::nullopt, 10, 12};
    for (std::size_t i = 0; i < signals.size(); ++i) {
        // The samples lie at 0, 10, 20, 30 and 40 seconds, with the missed one in the middle.
        history.Add({start + seconds(10 * i), signals[i], std::nullopt, std::nullopt});
    }
    const SeriesStats all = history.Stats(ReadingSeries::Signal, seconds(40));
    EXPECT_EQ(all.current, 12.0);
    EXPECT_EQ(all.minimum, 5.0);
    EXPECT_EQ(all.maximum, 31.0);
    // (31 + 5 + 10 + 12) / 4 = 14.5: the missed sample does not enter the mean.
    EXPECT_EQ(all.mean, 14.5);
    EXPECT_EQ(all.missed, 1U);
    // Reaches back to second 20 inclusive, so the missed sample on the edge is counted beside 10
    // and 12.
    const SeriesStats recent = history.Stats(ReadingSeries::Signal, seconds(20));
    EXPECT_EQ(recent.minimum, 10.0);
    EXPECT_EQ(recent.maximum, 12.0);
    EXPECT_EQ(recent.missed, 1U);
    // With no answered value the mean is empty, not zero.
    EXPECT_FALSE(history.Stats(ReadingSeries::Temperature, seconds(40)).mean);
}

TEST(SampleCsvTest, RowsMarkWhatWasMissed) {
    // The sample's own time is left empty because the row takes its time as ready text.
    const ReadingSample full{{}, 23, -5.5, 60.0};
    const ReadingSample missed{{}, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(SampleCsvHeader(true), "time,signal,temperature,humidity\n");
    EXPECT_EQ(SampleCsvHeader(false), "time,signal\n");
    EXPECT_EQ(SampleCsvRow("2026-12-14 18:30:02", full, true),
              "2026-12-14 18:30:02,23,-5.50,60.00\n");
    EXPECT_EQ(SampleCsvRow("2026-12-14 18:30:04", missed, true),
              "2026-12-14 18:30:04,missing,missing,missing\n");
    // The flag drops the last two columns even though this sample has both values, so header and
    // rows need the same flag.
    EXPECT_EQ(SampleCsvRow("2026-12-14 18:30:06", full, false), "2026-12-14 18:30:06,23\n");
}

} // namespace
} // namespace kelsun::testing
