#include "serial/SystemErrorTexts.h"

#include <array>
#include <windows.h>

#include "common/DecimalText.h"
#include "common/Win32Text.h"

namespace kelsun {
namespace {

// ModemLines is a POSIX step: DTR and RTS are held off through the DCB here.
constexpr std::array<StepCall, 9> kStepCalls{{
    {SerialStep::Timeouts, "SetCommTimeouts()"},
    {SerialStep::Exclusive, "SetupComm()"},
    {SerialStep::GetLineSettings, "GetCommState()"},
    {SerialStep::SetLineSettings, "SetCommState()"},
    {SerialStep::QueryStatus, "ClearCommError()"},
    {SerialStep::EventMask, "SetCommMask()"},
    {SerialStep::Purge, "PurgeComm()"},
    {SerialStep::Write, "WriteFile()"},
    {SerialStep::Read, "ReadFile()"},
}};

} // namespace

std::span<const StepCall> PlatformStepCalls() {
    return kStepCalls;
}

std::string SystemErrorDescription(int code) {
    // FormatMessageW rather than std::system_category(): the C++ library of MinGW-w64
    // describes Windows codes as if they were errno values.
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string description = length > 0 ? win32::Utf8FromWide({text, length}) : std::string();
    ::LocalFree(text);
    // The system's texts end in a line break, which a message box line must not carry.
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r')) {
        description.pop_back();
    }
    return description.empty() ? "Windows error " + DecimalText(code) : description;
}

std::string_view OpenFailureAdvice(int /*code*/) {
    // Access denied to a COM port means another program holds it, which the system's text
    // says well enough.
    return {};
}

} // namespace kelsun
