#pragma once

#include "common/Cp936Text.h" // Cp936ToUtf8, which kelsun-cli's output uses throughout
#include "common/GbkText.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace kelsun {

// What kelsun-cli needs from the operating system beyond the serial library, in one place:
// PosixPlatform.cpp serves Linux, Win32Platform.cpp Windows.

// The path that opens the port named on the command line: the name itself on Linux; on
// Windows "COM5" opens as "\\.\COM5".
std::string SerialPortPath(std::string_view portName);
// Whether standard error is a terminal (where progress lines help rather than clutter a log).
bool StderrIsTerminal();

enum class FileMode : std::uint8_t {
    Shared,    // as the user's defaults allow
    OwnerOnly, // readable by its owner alone: the file holds a password
};
enum class Existing : std::uint8_t { Replace, Refuse };

struct SaveResult {
    std::string error;      // empty on success, otherwise why not (the system's text)
    bool nameTaken = false; // refused because a file of that name exists (Existing::Refuse)
};

// Writes `bytes` as the file at `path` (through its symbolic links: the file a link points to
// is replaced, not the link). An existing file is replaced (and made owner-only when asked: it
// may have been readable by others), or refused, atomically, so that of two savers of one name
// exactly one succeeds.
SaveResult SaveFile(const std::string& path, std::string_view bytes, FileMode mode,
                    Existing existing);

// Why the current user cannot write (create or replace files in, for a folder) or read `path`,
// as the system's text; empty when it can.
std::string WriteAccessProblem(const std::string& path);
std::string ReadAccessProblem(const std::string& path);

// From construction to destruction SIGINT and SIGTERM (Ctrl+C and Ctrl+Break on Windows) no
// longer end the process: they request a stop on Token(), which a run checks between its
// transactions. Construct it first in main(), before any other thread: on Linux the signals are
// then taken by one thread of its own (sigwait), never by a handler, so nothing unsafe runs in
// a signal's context and no other thread's system call is interrupted.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    std::stop_token Token() const;

    // The platform's own (public, for the console handler Windows calls).
    struct State;

private:
    std::unique_ptr<State> state_;
};

// The local calendar time of `time`.
std::tm LocalTime(std::chrono::system_clock::time_point time);

} // namespace kelsun
