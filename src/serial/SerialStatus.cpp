#include "serial/SerialStatus.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/DecimalText.h"

namespace kelsun {
namespace {

struct StepMessage {
    SerialStep step;
    std::string_view message;
};

// SerialStep::Open has no entry: its message is the error code itself.
constexpr std::array<StepMessage, 8> kStepMessages{{
    {SerialStep::Exclusive, "ioctl(TIOCEXCL) failed"},
    {SerialStep::GetLineSettings, "ioctl(TCGETS2) failed"},
    {SerialStep::SetLineSettings, "ioctl(TCSETS2) failed"},
    {SerialStep::ModemLines, "ioctl(TIOCMBIC) failed"},
    {SerialStep::QueryStatus, "ioctl(FIONREAD) failed"},
    {SerialStep::Purge, "ioctl(TCFLSH) failed"},
    {SerialStep::Write, "write() failed"},
    {SerialStep::Read, "read() failed"},
}};
static_assert(kStepMessages.size() == static_cast<std::size_t>(SerialStep::Read) - 1,
              "one message per step after Open");

} // namespace

SerialStatus SerialStatus::HeldBy(std::string program, int pid) {
    SerialStatus status(SerialStep::Open, EBUSY);
    status.holderProgram_ = std::move(program);
    status.holderPid_ = pid;
    return status;
}

std::string SerialStatus::Message() const {
    if (Ok()) {
        return {};
    }
    if (step_ == SerialStep::Open) {
        return DecimalText(systemError_);
    }
    const auto* entry = std::find_if(kStepMessages.begin(), kStepMessages.end(),
                                     [this](const StepMessage& m) { return m.step == step_; });
    return std::string(entry->message);
}

std::string SerialStatus::SystemErrorText() const {
    if (Ok()) {
        return {};
    }
    return std::generic_category().message(systemError_);
}

std::string SerialStatus::HolderText() const {
    if (holderPid_ == 0) {
        return {};
    }
    return "已被 " + holderProgram_ + "（进程 " + DecimalText(holderPid_) + "）占用";
}

} // namespace kelsun
