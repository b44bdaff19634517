#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// Rules of timed sending: the "定时发送" check box starts a repeating send of the command box
// whose period is the decimal value of the period edit in milliseconds. Periods of 100 ms or
// less never start the timer (the box may stay checked, but nothing is sent).
inline constexpr std::chrono::milliseconds kLongestRefusedSendPeriod{100};
// What the period edit shows at start-up and after it was left empty or zero.
inline constexpr std::string_view kDefaultSendPeriodText = "6000";

// What the window does with its send timer.
struct SendTimerCommand {
    enum class Change { Keep, Stop, Start };
    Change change = Change::Keep;
    std::chrono::milliseconds period{0}; // only for Start; a running timer restarts with it
};

// Outcome of a click on the check box.
struct TimedSendClick {
    SendTimerCommand timer;
    bool uncheck = false;    // set the box back to unchecked
    std::string_view status; // status line to log, empty for none
};

// A click that left the box `checked`: with a port open it starts the timer (period > 100 ms)
// or stops it; with no port open, checking is refused (the box is unchecked again and
// kPortNotOpenStatus logged) and unchecking stops the timer.
TimedSendClick DecideTimedSendClick(bool checked, bool portOpen, std::string_view periodText);

// Any change of the period text (typed or set by code) while the box is checked restarts the
// timer with the new period, or stops it when the period is 100 ms or less; the port state does
// not matter. With the box unchecked nothing changes.
SendTimerCommand DecidePeriodChange(bool timedSendChecked, std::string_view periodText);

// When the period edit loses the focus with a value of 0 (an empty text too), its text becomes
// kDefaultSendPeriodText; setting it counts as a change (DecidePeriodChange follows). Returns
// the new text, or std::nullopt to leave the edit as it is.
std::optional<std::string> CorrectedPeriodText(std::string_view periodText);

} // namespace kelsun
