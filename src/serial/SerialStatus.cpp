/*
 * Turns a failed step and its error code into user texts. The step selects the call name from the
 * platform's table, the code selects the system description and, for a failed open, the advice; a
 * success gives empty texts.
 */
#include "serial/SerialStatus.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string_view>
#include <utility>

#include "common/DecimalText.h"
#include "serial/SystemErrorTexts.h"

namespace kelsun {
namespace {

// The call a failed step names in its message; empty for the open, whose message is the
// bare error code.
std::string_view FailedCallText(SerialStep step) {
    const std::span<const StepCall> calls = PlatformStepCalls();
    const auto entry = std::find_if(calls.begin(), calls.end(),
                                    [step](const StepCall& c) { return c.step == step; });
    return entry != calls.end() ? entry->call : std::string_view{};
}

} // namespace

SerialStatus SerialStatus::HeldBy(std::string program, int pid) {
    // With EBUSY stored, the other texts treat this like an open that the system itself refused as
    // busy.
    SerialStatus status(SerialStep::Open, EBUSY);
    status.holderProgram_ = std::move(program);
    status.holderPid_ = pid;
    return status;
}

std::string SerialStatus::Message() const {
    if (Ok()) {
        return {};
    }
    const std::string_view call = FailedCallText(step_);
    // A step without a table entry shows its number, so Open with 16 gives "16"; a listed step
    // shows its call plus " failed" and leaves the code to SystemErrorText.
    return call.empty() ? DecimalText(systemError_) : std::string(call) + " failed";
}

std::string SerialStatus::SystemErrorText() const {
    if (Ok()) {
        return {};
    }
    return SystemErrorDescription(systemError_);
}

std::string SerialStatus::AdviceText() const {
    return step_ == SerialStep::Open ? std::string(OpenFailureAdvice(systemError_)) : std::string();
}

std::string SerialStatus::HolderText() const {
    // Process id 0 is the default and means no known holder.
    if (holderPid_ == 0) {
        return {};
    }
    return "已被 " + holderProgram_ + "（进程 " + DecimalText(holderPid_) + "）占用";
}

} // namespace kelsun
