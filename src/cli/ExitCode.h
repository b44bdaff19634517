#pragma once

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
    BadFile = 6,      // a configuration file is missing, too large or cannot be read or written
};

inline int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

} // namespace kelsun
