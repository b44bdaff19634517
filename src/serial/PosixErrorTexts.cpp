#include "serial/SystemErrorTexts.h"

#include <array>
#include <system_error>

namespace kelsun {
namespace {

// Timeouts and EventMask are Windows steps.
constexpr std::array<StepCall, 8> kStepCalls{{
    {SerialStep::Exclusive, "ioctl(TIOCEXCL)"},
    {SerialStep::GetLineSettings, "ioctl(TCGETS2)"},
    {SerialStep::SetLineSettings, "ioctl(TCSETS2)"},
    {SerialStep::ModemLines, "ioctl(TIOCMBIC)"},
    {SerialStep::QueryStatus, "ioctl(FIONREAD)"},
    {SerialStep::Purge, "ioctl(TCFLSH)"},
    {SerialStep::Write, "write()"},
    {SerialStep::Read, "read()"},
}};

} // namespace

std::span<const StepCall> PlatformStepCalls() {
    return kStepCalls;
}

std::string SystemErrorDescription(int code) {
    return std::generic_category().message(code);
}

} // namespace kelsun
