/*
 * Wires the receiving side to the transaction side: received chunks go into the collector, whose
 * callback logs them, and the link works on that same collector and port.
 */
#include "protocol/DeviceChannel.h"

#include "monitor/TrafficLog.h"
#include "serial/ComboBoxOptions.h"

namespace kelsun {

DeviceChannel::DeviceChannel(TrafficLog& log, Waiter& waiter, const DeviceConfig& config,
                             ReplyCollector::ChangeListener onChunk,
                             ReceiveThread::PortLostHandler onPortLost)
    : log_(log),
      receiver_(
          [this](std::span<const std::uint8_t> chunk) {
              collector_.OnReceiveChunk(chunk, [this](auto bytes, const ChunkOutcome& outcome) {
                  log_.LogReceiveChunk(bytes, outcome.startsNewReply);
              });
          },
          std::move(onPortLost)),
      session_(port_, receiver_), link_(port_, collector_, log, waiter, config) {
    collector_.SetChangeListener(std::move(onChunk));
}

SerialStatus DeviceChannel::Open(const ComboBoxOptions& options) {
    const SerialStatus status = session_.Open(options);
    if (status.Ok()) {
        // Only a successful open changes the link's rate, taken from the same options as the
        // session's, because the link derives its reply timing from it.
        link_.SetBaudRate(LineSettingsFrom(options).baudRate);
    }
    return status;
}

void DeviceChannel::Close() {
    session_.Close();
}

} // namespace kelsun
