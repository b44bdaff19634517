#pragma once

#include "serial/PortEnumerator.h"

#include <string>

struct udev_device;

namespace kelsun {

// The serial ports that libudev knows, in its enumeration order: devices of the "tty"
// subsystem that have a device node and hardware behind them.
class UdevPortEnumerator final : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> EnumeratePorts() override;

    // A tty device is a serial port when it has a parent device (a USB interface, a PCI
    // or PnP UART); virtual terminals, the console and pseudo-terminals have none. The
    // placeholder ttyS ports that the legacy 8250 driver creates whether or not a UART
    // exists hang under its "serial8250" platform device and are left out too.
    static bool IsSerialPort(udev_device* device);
    // PortEntry::identity of the device.
    static std::string Identity(udev_device* device);
};

} // namespace kelsun
