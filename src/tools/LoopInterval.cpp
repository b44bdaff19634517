/*
 * Turns the typed interval into a timer period: skips blanks and one plus sign, parses the decimal
 * prefix and clamps the result.
 */
#include "tools/LoopInterval.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace kelsun {

std::chrono::milliseconds LoopPeriod(std::string_view intervalText) {
    std::size_t at = 0;
    while (at < intervalText.size() && std::isspace(static_cast<unsigned char>(intervalText[at]))) {
        ++at;
    }
    if (at < intervalText.size() && intervalText[at] == '+') {
        ++at; // from_chars reads a minus sign, not a plus
    }
    std::int64_t seconds = 0;
    const char* first = intervalText.data() + at;
    const char* last = intervalText.data() + intervalText.size();
    // On overflow from_chars leaves seconds at 0, so the sign at `first` picks the end of the
    // range: 99999999999999999999 becomes 2147483 s, the same with a minus sign 2 s.
    if (std::from_chars(first, last, seconds).ec == std::errc::result_out_of_range) {
        seconds = *first == '-' ? 0 : kLongestLoopInterval.count();
    }
    seconds = std::clamp<std::int64_t>(seconds, kShortestLoopInterval.count(),
                                       kLongestLoopInterval.count());
    return std::chrono::seconds(seconds);
}

} // namespace kelsun
