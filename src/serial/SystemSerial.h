#pragma once

#include <memory>

#include "serial/PortEnumerator.h"
#include "serial/SerialPort.h"

// The serial port and the port discovery of the system the program is built for: the
// POSIX port and udev on Linux, the Win32 port and SetupAPI on Windows (PosixSystemSerial.cpp,
// Win32SystemSerial.cpp), so that callers name neither.
namespace kelsun {

std::unique_ptr<SerialPort> MakeSystemSerialPort();
std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator();

} // namespace kelsun
