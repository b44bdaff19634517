/*
 * Binds the two factories to the POSIX port and udev discovery; each call hands over a new object.
 */
#include "serial/PosixSerialPort.h"
#include "serial/SystemSerial.h"
#include "serial/UdevPortEnumerator.h"

namespace kelsun {

std::unique_ptr<SerialPort> MakeSystemSerialPort() {
    return std::make_unique<PosixSerialPort>();
}

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
    return std::make_unique<UdevPortEnumerator>();
}

} // namespace kelsun
