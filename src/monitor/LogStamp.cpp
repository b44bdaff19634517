#include "monitor/LogStamp.h"

#include <cstdio>

namespace kelsun {

namespace {

constexpr std::chrono::hours kStampOffset{8};

// Formats the time of day of `time` + 8 h as "hh:mm:ss.mmm" between `before` and `after`.
std::string FormatStamp(std::chrono::system_clock::time_point time, const char* before,
                        const char* after) {
    using namespace std::chrono;
    const auto shifted = floor<milliseconds>(time) + kStampOffset;
    // floor, not truncation, so times before the epoch still give a time of day in [0, 24 h).
    const hh_mm_ss clock{shifted - floor<days>(shifted)};
    char buffer[80];
    const int length = std::snprintf(buffer, sizeof buffer, "%s[%02d:%02d:%02d.%03d]%s", before,
                                     static_cast<int>(clock.hours().count()),
                                     static_cast<int>(clock.minutes().count()),
                                     static_cast<int>(clock.seconds().count()),
                                     static_cast<int>(clock.subseconds().count()), after);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace

std::string RxStamp(std::chrono::system_clock::time_point time) {
    return FormatStamp(time, "", "收←◆ ");
}

std::string TxStamp(std::chrono::system_clock::time_point time) {
    return FormatStamp(time, "\r\n", "发→◇ ");
}

} // namespace kelsun
