/*
 * Decides what the send timer does after a click or a period change, and keeps no state: the
 * caller carries out the returned command. Both paths share one threshold rule, but a click passes
 * on only a Start.
 */
#include "monitor/TimedSend.h"

#include "common/DecimalText.h"
#include "monitor/MonitorTexts.h"

namespace kelsun {

namespace {

SendTimerCommand StartOrStop(std::string_view periodText) {
    const std::chrono::milliseconds period{ReadDecimalText(periodText)};
    // Strictly greater: 100 gives Stop, 101 gives Start.
    if (period > kLongestRefusedSendPeriod) {
        return {SendTimerCommand::Change::Start, period};
    }
    return {SendTimerCommand::Change::Stop, {}};
}

} // namespace

TimedSendClick DecideTimedSendClick(bool checked, bool portOpen, std::string_view periodText) {
    TimedSendClick click;
    if (!checked) {
        click.timer.change = SendTimerCommand::Change::Stop;
    } else if (!portOpen) {
        click.uncheck = true;
        click.status = kPortNotOpenStatus;
    } else if (const SendTimerCommand command = StartOrStop(periodText);
               command.change == SendTimerCommand::Change::Start) {
        click.timer = command;
    }
    // Checked with a period of 100 ms or less: the (stopped) timer is left alone.
    return click;
}

SendTimerCommand DecidePeriodChange(bool timedSendChecked, std::string_view periodText) {
    if (!timedSendChecked) {
        // The default command is Keep, so the timer is not touched.
        return {};
    }
    return StartOrStop(periodText);
}

std::optional<std::string> CorrectedPeriodText(std::string_view periodText) {
    // Only 0 is replaced: 50 stays in the edit although it starts no timer.
    if (ReadDecimalText(periodText) == 0) {
        return std::string(kDefaultSendPeriodText);
    }
    return std::nullopt;
}

} // namespace kelsun
