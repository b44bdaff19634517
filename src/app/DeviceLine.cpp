/*
 * Gates the window's own traffic to the device. A raw frame goes out through the port panel's link
 * only when the port is open and neither a wait nor a device operation is under way, and the log
 * is refreshed after each transaction.
 */
#include "app/DeviceLine.h"

#include "app/DeviceCommands.h"
#include "app/GuiWaiter.h"
#include "app/LogPanel.h"
#include "app/PortPanel.h"
#include "link/DeviceLink.h"
#include "monitor/MonitorTexts.h"

namespace kelsun {

DeviceLine::DeviceLine(PortPanel& ports, const GuiWaiter& waiter, const DeviceCommands& commands,
                       LogPanel& log)
    : ports_(ports), waiter_(waiter), commands_(commands), log_(log) {}

bool DeviceLine::Open() const {
    return ports_.IsOpen();
}

bool DeviceLine::Busy() const {
    return waiter_.Waiting() || commands_.Running();
}

std::vector<std::uint8_t> DeviceLine::SendRaw(std::span<const std::uint8_t> frame) {
    if (!Open()) {
        log_.Status(kPortNotOpenStatus);
        return {};
    }
    if (Busy()) {
        return {};
    }
    const LinkResult result = ports_.Link()->SendAndWait(frame, DeviceLink::kRawFrameSettle);
    log_.Refresh();
    return {result.reply.begin(), result.reply.end()};
}

// Unlike SendRaw this asks neither Open nor Busy before it uses the link, so the caller must have
// settled both.
ReadingRead DeviceLine::ReadReading(std::uint8_t product,
                                    std::chrono::system_clock::time_point time,
                                    const std::stop_token& stop) {
    const ReadingRead read = ReadReadingSample(*ports_.Link(), product, time, stop);
    log_.Refresh();
    return read;
}

} // namespace kelsun
