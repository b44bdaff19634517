#pragma once

#include <chrono>
#include <string_view>

namespace kelsun {

// The tool window's loop runs at most every 2 s.
inline constexpr std::chrono::seconds kShortestLoopInterval{2};
// The longest period a window timer holds (2^31 - 1 ms), in whole seconds.
inline constexpr std::chrono::seconds kLongestLoopInterval{2147483};

// The loop period for the interval edit's text: its decimal value in seconds (leading blanks and
// a sign allowed, reading stops at the first other character), at least kShortestLoopInterval;
// nothing readable or a negative value gives the shortest, a value beyond kLongestLoopInterval
// the longest, never a wrapped number.
std::chrono::milliseconds LoopPeriod(std::string_view intervalText);

} // namespace kelsun
