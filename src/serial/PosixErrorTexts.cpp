#include "serial/SystemErrorTexts.h"

#include <array>
#include <cerrno>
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

std::string_view OpenFailureAdvice(int code) {
    // Serial devices belong to the group dialout on Debian and Ubuntu; a group added to the
    // user counts only in sessions started after it.
    if (code == EACCES) {
        return "没有打开串口的权限：请将用户加入 dialout 组（sudo usermod -aG dialout $USER），"
               "重新登录后生效";
    }
    return {};
}

} // namespace kelsun
