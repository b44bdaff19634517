#pragma once

#include "device/ReadingRead.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

namespace kelsun {

class DeviceCommands;
class GuiWaiter;
class LogPanel;
class PortPanel;

// The line to the device as the window's own senders share it (manual and timed sending, the
// tool windows, the readings chart): whether it is free, and their transactions, each shown in
// the log at once. Transactions never nest: while one waits or a device operation runs, the
// line is busy.
class DeviceLine {
public:
    DeviceLine(PortPanel& ports, const GuiWaiter& waiter, const DeviceCommands& commands,
               LogPanel& log);

    bool Open() const;
    // A transaction waits or a device operation runs: nothing else may talk to the device.
    bool Busy() const;

    // Raw bytes, sent and logged as a manual send is; the reply, empty when nothing came. With
    // no port open it logs the refusal and sends nothing; while the line is busy it sends
    // nothing.
    std::vector<std::uint8_t> SendRaw(std::span<const std::uint8_t> frame);
    // One reading of the chart, for a model with product code `product`.
    ReadingRead ReadReading(std::uint8_t product, std::chrono::system_clock::time_point time,
                            const std::stop_token& stop);

private:
    PortPanel& ports_;
    const GuiWaiter& waiter_;
    const DeviceCommands& commands_;
    LogPanel& log_;
};

} // namespace kelsun
