// The Windows side of CliPlatform.h.

#include "cli/CliPlatform.h"

#include "cli/CliPaths.h"
#include "serial/ComPortName.h"
#include "serial/SystemErrorTexts.h"
#include "serial/Win32Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <io.h>
#include <windows.h>

namespace kelsun {
namespace {

std::string LastErrorText() {
    return SystemErrorDescription(static_cast<int>(::GetLastError()));
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

// Writes all of `bytes` to a file of its own, empty on success.
std::string WriteWhole(const std::wstring& path, std::string_view bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastErrorText();
    }
    std::string error;
    std::size_t written = 0;
    while (error.empty() && written < bytes.size()) {
        constexpr std::size_t kChunk = 1U << 20U;
        DWORD count = 0;
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - written, kChunk));
        if (::WriteFile(file, bytes.data() + written, chunk, &count, nullptr) == 0) {
            error = LastErrorText();
        }
        written += count;
    }
    if (error.empty() && ::FlushFileBuffers(file) == 0) {
        error = LastErrorText();
    }
    ::CloseHandle(file);
    return error;
}

} // namespace

std::string SerialPortPath(std::string_view portName) {
    // A name given as a device path already ("\\.\COM12") opens as it is.
    return portName.starts_with("\\\\") ? std::string(portName) : ComPortPath(portName);
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

// The file is written beside its destination and then moved over it, so a failure part way
// leaves the old file (or none) rather than a cut-off one. Windows has no mode bits: a file
// that holds a password takes the access list its folder gives new files, which in the
// user's own folders lets only that user (and the system's administrators) read it.
SaveResult SaveFile(const std::string& path, std::string_view bytes, FileMode /*mode*/,
                    Existing existing) {
    const std::wstring destination = win32::WideFromUtf8(LinkTarget(path));
    std::array<wchar_t, MAX_PATH> temporary{};
    if (::GetTempFileNameW(FolderOf(destination).c_str(), L"ksn", 0, temporary.data()) == 0) {
        return {LastErrorText()};
    }
    std::string error = WriteWhole(temporary.data(), bytes);
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (existing == Existing::Replace ? MOVEFILE_REPLACE_EXISTING : 0U);
    bool taken = false;
    if (error.empty() && ::MoveFileExW(temporary.data(), destination.c_str(), flags) == 0) {
        const DWORD code = ::GetLastError();
        taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
        error = SystemErrorDescription(static_cast<int>(code));
    }
    if (!error.empty()) {
        ::DeleteFileW(temporary.data());
    }
    return {error, taken};
}

std::string WriteAccessProblem(const std::string& path) {
    constexpr int kWrite = 2;
    return _waccess(win32::WideFromUtf8(path).c_str(), kWrite) == 0 ? std::string()
                                                                    : std::strerror(errno);
}

std::string ReadAccessProblem(const std::string& path) {
    constexpr int kRead = 4;
    return _waccess(win32::WideFromUtf8(path).c_str(), kRead) == 0 ? std::string()
                                                                   : std::strerror(errno);
}

struct InterruptWatch::State {
    std::stop_source stop;
};

namespace {

// The console calls its handler on a thread of its own, so it may request the stop itself.
std::atomic<InterruptWatch::State*> interruptState{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (InterruptWatch::State* state = interruptState.load(); state != nullptr) {
        state->stop.request_stop();
    }
    return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch() : state_(std::make_unique<State>()) {
    interruptState.store(state_.get());
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    interruptState.store(nullptr);
}

std::stop_token InterruptWatch::Token() const {
    return state_->stop.get_token();
}

std::tm LocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

} // namespace kelsun
