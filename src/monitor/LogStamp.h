#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kelsun {

// Source of wall-clock time for log stamps. Tests inject a fixed or stepping clock; the
// application passes std::chrono::system_clock::now. It may be called from any thread that
// writes to the log, so an injected clock must be safe to call concurrently.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Stamps show the time of day in UTC shifted by +8 hours (China Standard Time, fixed, no daylight
// saving), the date ignored: hour = (UTC hour + 8) mod 24, then minute, second and millisecond of
// the same reading. Both are UTF-8 text (the symbols are full-width; the GUI converts to GBK only
// where bytes leave the program).

// "[hh:mm:ss.mmm]收←◆ " - received data and status lines.
std::string RxStamp(std::chrono::system_clock::time_point time);

// "\r\n[hh:mm:ss.mmm]发→◇ " - transmitted frames; it starts with its own line break.
std::string TxStamp(std::chrono::system_clock::time_point time);

} // namespace kelsun
