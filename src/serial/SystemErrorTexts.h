#pragma once

#include <span>
#include <string>
#include <string_view>

#include "serial/SerialStatus.h"

// The words of the platform's serial calls, one implementation per platform
// (PosixErrorTexts.cpp, Win32ErrorTexts.cpp): SerialStatus builds its texts from them.
namespace kelsun {

struct StepCall {
    SerialStep step;
    std::string_view call; // as the message names it, without " failed": "SetCommState()"
};

// Each step the platform runs after the open, with its call. The open has no entry: its
// message is the bare error code.
std::span<const StepCall> PlatformStepCalls();

// The system's description of one of its error codes, in UTF-8.
std::string SystemErrorDescription(int code);

// What the user can do about an open refused with `code`, in one line (UTF-8); empty when the
// platform has no advice for it.
std::string_view OpenFailureAdvice(int code);

} // namespace kelsun
