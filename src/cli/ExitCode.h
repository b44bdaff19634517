#pragma once

#include <string_view>

namespace kelsun {

// kelsun-cli's exit status: distinct for each way a run can fail, so that a script commissioning
// many devices can tell a missing device from a bad file. --help and README list them.
enum class ExitCode : int {
    Success = 0,
    Differences = 1,  // diff, or write --verify, found fields where the device differs
    Usage = 2,        // the command line is wrong
    PortError = 3,    // the port cannot be opened, or it went away (adapter unplugged)
    NoDevice = 4,     // identification found no device on the port
    DeviceFailed = 5, // the device did not answer or refused a step, or a page refused a value
    BadFile = 6,      // a file or folder given is unusable: missing, not a regular file, empty,
                      // binary, too large, or it cannot be read or written
    Interrupted = 7,  // SIGINT or SIGTERM (Ctrl+C, Ctrl+Break) ended the run between transactions
};

inline int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

// The status as --json's "result" names it.
constexpr std::string_view ResultName(ExitCode code) {
    switch (code) {
    case ExitCode::Success:
        return "ok";
    case ExitCode::Differences:
        return "differences";
    case ExitCode::Usage:
        return "usage-error";
    case ExitCode::PortError:
        return "port-error";
    case ExitCode::NoDevice:
        return "no-device";
    case ExitCode::DeviceFailed:
        return "device-failed";
    case ExitCode::BadFile:
        return "bad-file";
    case ExitCode::Interrupted:
        return "interrupted";
    }
    return "";
}

} // namespace kelsun
