/*
 * Wires the parts of a device connection together and opens and closes it. Received chunks go from
 * the receiver to the collector, which calls back to log them; transactions go out through the
 * link over the same port.
 */
#include "link/DeviceChannel.h"

#include "monitor/TrafficLog.h"
#include "serial/ComboBoxOptions.h"

namespace kelsun {

DeviceChannel::DeviceChannel(SerialPort& port, TrafficLog& log, Waiter& waiter,
                             ReplyCollector::ChangeListener onChunk,
                             ReceiveThread::PortLostHandler onPortLost)
    : log_(log), port_(port),
      receiver_(
          [this](std::span<const std::uint8_t> chunk) {
              collector_.OnReceiveChunk(chunk, [this](auto bytes, const ChunkOutcome& outcome) {
                  log_.LogReceiveChunk(bytes, outcome.startsNewReply);
              });
          },
          std::move(onPortLost)),
      session_(port_, receiver_), link_(port_, collector_, log, waiter) {
    // Set before a caller can open the port through this object, so the first chunk already finds
    // its listener.
    collector_.SetChangeListener(std::move(onChunk));
}

SerialStatus DeviceChannel::Open(const ComboBoxOptions& options) {
    SerialStatus status = session_.Open(options);
    // The link learns the rate only from a successful open; after a failed one it keeps what it
    // had.
    if (status.Ok()) {
        link_.SetBaudRate(LineSettingsFrom(options).baudRate);
    }
    return status;
}

void DeviceChannel::Close() {
    session_.Close();
}

} // namespace kelsun
