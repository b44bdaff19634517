#pragma once

#include "protocol/ReplyStatus.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

class DeviceConfig;
class ReplyCollector;
class SerialPort;
class TrafficLog;
class Waiter;

// Register content assembled by a write operation before it calls a write wrapper.
using RegisterData = std::array<std::uint8_t, 200>;

// One request and its reply at a time over the open port: the transaction every device
// operation is built from.
//
// A transaction ends on events, never on fixed sleeps: as soon as the collected bytes
// form a whole response to the request (or an exception, or something that can no
// longer become one) it returns. Without a first byte it gives up after the no-reply
// bound plus the row's settle time. Once bytes flow, it waits for the rest as long as
// they keep coming (the quiet gap restarts with every chunk), so a long reply on a slow
// line is never cut short; a hard cap bounds every wait.
//
// The register wrappers return a length > 0 only for a valid response from the
// addressed device (requests to the broadcast address are answered from it); an
// exception, a corrupt frame or another device's frame gives 0 and a status line in the
// log saying why. SendAndWait itself is the terminal's raw path and takes any bytes.
//
// Threads: the thread that runs device operations (the GUI thread) only.
class DeviceLink {
public:
    // The no-reply bound of the original poll loop: 21 polls of 20 ms.
    static constexpr std::chrono::milliseconds kFirstByteBound{420};
    static constexpr std::chrono::milliseconds kWriteSettle{10};
    static constexpr std::chrono::milliseconds kRawFrameSettle{50};

    DeviceLink(SerialPort& port, ReplyCollector& collector, TrafficLog& log, Waiter& waiter,
               const DeviceConfig& config);

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The line's baud rate, which sets how long a pause between reply bytes may be.
    void SetBaudRate(std::uint32_t baud);

    bool PortOpen() const;

    // Raw frame: sends it and collects whatever comes back until the line is quiet for
    // `settle` (at least a few character times). Returns the bytes collected, 0 for none.
    int SendAndWait(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle);

    // Register rows (the tables of the frame builder). `port` is a port index 0..2; the
    // forms without it use the record's COM_NO. A refused frame is not sent and gives 0.
    int ReadRegister(std::size_t port, std::size_t index);
    int ReadRegister(std::size_t index);
    int WriteRegister(std::size_t port, std::size_t index, std::span<const std::uint8_t> data);
    // An empty `data` sends nothing and gives 0.
    int WriteRegister(std::size_t index, std::span<const std::uint8_t> data);
    int ReadBroadcast(std::size_t index);
    int WriteBroadcast(std::size_t index, std::span<const std::uint8_t> data);

    // The last reply collected (valid only until the next transaction).
    std::span<const std::uint8_t> Reply() const;
    // Register bytes of the last valid read reply: from byte 3, length - 5 bytes.
    std::span<const std::uint8_t> ReplyData() const;

private:
    enum class Expect : std::uint8_t { AnyBytes, ModbusResponse };

    int Transact(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle,
                 Expect expect);
    bool SendFrame(std::span<const std::uint8_t> frame);
    bool AwaitFirstChunk(std::chrono::milliseconds settle);
    ReplyStatus CollectRest(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle,
                            Expect expect);
    std::size_t RefreshReply();
    void ReportRejected(const ReplyStatus& status);
    std::chrono::microseconds QuietGap(std::chrono::milliseconds settle) const;

    SerialPort& port_;
    ReplyCollector& collector_;
    TrafficLog& log_;
    Waiter& waiter_;
    const DeviceConfig& config_;
    std::uint32_t baud_ = 9600;
    std::array<std::uint8_t, 1024> reply_{};
    std::size_t replyLength_ = 0;
};

} // namespace kelsun
