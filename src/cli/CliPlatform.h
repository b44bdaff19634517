#pragma once

#include "common/GbkText.h"

#include <chrono>
#include <cstdint>
#include <ctime>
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

// Writes `bytes` as the file at `path`. An existing file is replaced (and made owner-only when
// asked: it may have been readable by others), or refused. Empty on success, otherwise why not.
std::string SaveFile(const std::string& path, std::string_view bytes, FileMode mode,
                     Existing existing);

// Code-page-936 bytes (device and file texts) as UTF-8 for the terminal and JSON; a byte that
// starts no valid character becomes '?'.
std::string Cp936ToUtf8(const GbkText& text);

// The local calendar time of `time`.
std::tm LocalTime(std::chrono::system_clock::time_point time);

} // namespace kelsun
