#include "monitor/LogStamp.h"

#include "monitor/FakeWallClock.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using test::FakeWallClock;
using namespace std::chrono_literals;

// The stamp symbols spelled out byte by byte, so a mis-encoded source file cannot hide a fault.
constexpr std::string_view kRxSymbols = "\xE6\x94\xB6\xE2\x86\x90\xE2\x97\x86 "; // 收←◆
constexpr std::string_view kTxSymbols = "\xE5\x8F\x91\xE2\x86\x92\xE2\x97\x87 "; // 发→◇

TEST(LogStamp, ExactTextOfBothStamps) {
    const auto time = FakeWallClock::UtcTimeOfDay(2, 15, 2, 123);
    EXPECT_EQ(RxStamp(time), "[10:15:02.123]" + std::string(kRxSymbols));
    EXPECT_EQ(TxStamp(time), "\r\n[10:15:02.123]" + std::string(kTxSymbols));
}

struct StampCase {
    std::chrono::system_clock::time_point utc;
    std::string_view shown;
};

class LogStampTimeOfDay : public testing::TestWithParam<StampCase> {};

TEST_P(LogStampTimeOfDay, ShowsUtcPlusEightHoursWrappedToOneDay) {
    EXPECT_EQ(RxStamp(GetParam().utc), std::string(GetParam().shown) + std::string(kRxSymbols));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogStampTimeOfDay,
    testing::Values(StampCase{FakeWallClock::UtcTimeOfDay(0, 0, 0, 0), "[08:00:00.000]"},
                    StampCase{FakeWallClock::UtcTimeOfDay(15, 59, 59, 999), "[23:59:59.999]"},
                    StampCase{FakeWallClock::UtcTimeOfDay(16, 0, 0, 0), "[00:00:00.000]"},
                    StampCase{FakeWallClock::UtcTimeOfDay(16, 30, 0, 500), "[00:30:00.500]"},
                    StampCase{FakeWallClock::UtcTimeOfDay(23, 59, 59, 999), "[07:59:59.999]"},
                    // Sub-millisecond parts are cut, never rounded up into the next second.
                    StampCase{FakeWallClock::UtcTimeOfDay(1, 2, 3, 999) + 999us, "[09:02:03.999]"},
                    // A clock set before 1970 still gives a time of day, not negative fields.
                    StampCase{std::chrono::system_clock::time_point{} - 4h + 250ms,
                              "[04:00:00.250]"}));

} // namespace
} // namespace kelsun
