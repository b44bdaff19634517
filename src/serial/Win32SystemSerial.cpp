/*
 * Supplies the Windows serial port and port enumerator behind their interfaces; the port starts
 * closed, awaiting Open.
 */
#include "serial/SystemSerial.h"
#include "serial/Win32PortEnumerator.h"
#include "serial/Win32SerialPort.h"

namespace kelsun {

std::unique_ptr<SerialPort> MakeSystemSerialPort() {
    return std::make_unique<Win32SerialPort>();
}

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
    return std::make_unique<Win32PortEnumerator>();
}

} // namespace kelsun
