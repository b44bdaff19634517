/*
 * Checks the decisions behind timed sending as plain function calls, so the tests need neither a
 * timer nor a port. A click on the box and an edit of the period each yield a SendTimerCommand
 * that starts, stops or keeps the timer; a click can also uncheck the box and set a status line.
 * Tables of cases drive both decisions. The last tests cover the text that replaces a zero or
 * empty period and feed it back into the period decision.
 */
#include "monitor/TimedSend.h"

#include "monitor/MonitorTexts.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using namespace std::chrono_literals;
using Change = SendTimerCommand::Change;

// The first three fields are the input, the rest is the expected answer. startPeriod is compared
// only when change is Start, so the 0ms in other rows is a filler.
struct ClickCase {
    bool checked;
    bool portOpen;
    std::string_view period;
    Change change;
    std::chrono::milliseconds startPeriod;
    bool uncheck;
    bool logsNotOpen;
};

class TimedSendClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(TimedSendClickTest, DecidesTimerBoxAndStatus) {
    const ClickCase& c = GetParam();
    const TimedSendClick click = DecideTimedSendClick(c.checked, c.portOpen, c.period);
    EXPECT_EQ(click.timer.change, c.change);
    if (c.change == Change::Start) {
        EXPECT_EQ(click.timer.period, c.startPeriod);
    }
    EXPECT_EQ(click.uncheck, c.uncheck);
    EXPECT_EQ(click.status, c.logsNotOpen ? kPortNotOpenStatus : std::string_view{});
}

// The limit lies between 100 and 101: "101" starts the timer, "100" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimedSendClickTest,
    testing::Values(ClickCase{true, true, "6000", Change::Start, 6000ms, false, false},
                    ClickCase{true, true, "101", Change::Start, 101ms, false, false},
                    // Checked with a short period: the box stays checked, nothing runs.
                    ClickCase{true, true, "100", Change::Keep, 0ms, false, false},
                    ClickCase{true, true, "", Change::Keep, 0ms, false, false},
                    ClickCase{false, true, "6000", Change::Stop, 0ms, false, false},
                    // No port: checking is refused with the status line; unchecking stops.
                    ClickCase{true, false, "6000", Change::Keep, 0ms, true, true},
                    ClickCase{false, false, "6000", Change::Stop, 0ms, false, false}));

struct PeriodCase {
    bool checked;
    std::string_view period;
    Change change;
    std::chrono::milliseconds startPeriod;
};

class PeriodChangeTest : public testing::TestWithParam<PeriodCase> {};

// While checked, a period too short to run gives Stop, where a click gives Keep: a timer started
// with the old period would otherwise go on sending.
TEST_P(PeriodChangeTest, RestartsOnlyWhileChecked) {
    const PeriodCase& c = GetParam();
    const SendTimerCommand command = DecidePeriodChange(c.checked, c.period);
    EXPECT_EQ(command.change, c.change);
    if (c.change == Change::Start) {
        EXPECT_EQ(command.period, c.startPeriod);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodChangeTest,
                         testing::Values(PeriodCase{true, "250", Change::Start, 250ms},
                                         PeriodCase{true, "101", Change::Start, 101ms},
                                         PeriodCase{true, "100", Change::Stop, 0ms},
                                         PeriodCase{true, "", Change::Stop, 0ms},
                                         PeriodCase{false, "250", Change::Keep, 0ms}));

// Only a value of zero is replaced, however many zeros spell it. "50" is left alone although it is
// too short to start the timer.
TEST(CorrectedPeriodText, ZeroOrEmptyBecomesTheDefault) {
    EXPECT_EQ(CorrectedPeriodText(""), "6000");
    EXPECT_EQ(CorrectedPeriodText("0"), "6000");
    EXPECT_EQ(CorrectedPeriodText("000"), "6000");
    EXPECT_EQ(CorrectedPeriodText("50"), std::nullopt);
    EXPECT_EQ(CorrectedPeriodText("6000"), std::nullopt);
}

TEST(CorrectedPeriodText, LeavingAnEmptyEditRestartsTheTimerAtTheDefault) {
    const std::optional<std::string> text = CorrectedPeriodText("");
    // Dereferencing an empty optional is undefined, so the test has to end here if no text came
    // back.
    ASSERT_TRUE(text.has_value());
    const SendTimerCommand command = DecidePeriodChange(true, *text);
    EXPECT_EQ(command.change, Change::Start);
    EXPECT_EQ(command.period, 6000ms);
}

} // namespace
} // namespace kelsun
