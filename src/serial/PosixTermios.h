#pragma once

#include <cstdint>

#include "serial/LineSettings.h"
#include "serial/SerialPort.h"
#include "serial/SerialStatus.h"

// Terminal attribute calls on an open descriptor, through the kernel's termios2 interface
// so that any baud rate can be set. The kernel's <asm/termbits.h> clashes with the C
// library's <termios.h>, so it stays inside PosixTermios.cpp and no caller sees either.
namespace kelsun::posix {

// Reads the driver's settings, switches the line to raw binary mode without flow control
// or parity checking, applies `settings` and reads them back. Fails at GetLineSettings
// or SetLineSettings; a value outside the lists, or a baud rate that the driver replaced
// by one more than 3 % away (a rate the adapter cannot make), is a SetLineSettings
// failure with EINVAL. Stop bits 1.5 are sent as 2: a POSIX terminal knows only one or
// two (and UARTs use 1.5 only with 5 data bits, where 2 is what they send).
SerialStatus ApplyLineSettings(int fd, const LineSettings& settings);

// Output baud rate the driver reports, 0 when it cannot be read.
std::uint32_t OutputBaudRate(int fd);

// Discards the chosen queue(s) (the tcflush() job); fails at Purge.
SerialStatus FlushQueues(int fd, PurgeDirection direction);

} // namespace kelsun::posix
