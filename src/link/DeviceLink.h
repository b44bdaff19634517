#pragma once

#include "link/DeviceTarget.h"
#include "link/LinkResult.h"
#include "link/Waiter.h"
#include "protocol/ReplyStatus.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

namespace kelsun {

class ReplyCollector;
class SerialPort;
class TrafficLog;

// One request and its reply at a time over the open port: the transaction every device
// operation is built from.
//
// A transaction ends on events, never on fixed sleeps: as soon as the collected bytes
// form a whole response to the request (or an exception, or something that can no
// longer become one) it returns. Its reply timeout is the no-reply bound plus the row's
// settle time, counted from the request: without a first byte by then it gives up. A
// register reply that is still a valid beginning of the answer is waited for until that
// timeout whatever the pauses between its pieces (USB adapters and radio links hand a
// reply over in bursts), and beyond it for as long as bytes keep coming (the quiet gap
// restarts with every chunk), so a long reply on a slow line is never cut short. A raw
// frame, whose end nothing tells, ends when the line is quiet for the settle time. A
// hard cap bounds every wait.
//
// Order: the request's log record is written before its first byte goes out, so no
// reply, however quick, can stand above its request in the log.
//
// The register wrappers succeed only with a valid response from the addressed device
// (requests to the broadcast address are answered from it); an exception, a corrupt frame
// or another device's frame is an error value plus a status line in the log saying why.
// SendAndWait itself is the terminal's raw path and takes any bytes.
//
// A stop request ends the wait at once with Cancelled; a frame already being written is
// written whole, and nothing is sent once a stop has been requested.
//
// Threads: the thread that runs device operations (the GUI thread) only.
class DeviceLink {
public:
    // A silent device gets 21 polls of 20 ms before the wait gives up.
    static constexpr std::chrono::milliseconds kFirstByteBound{420};
    static constexpr std::chrono::milliseconds kWriteSettle{10};
    static constexpr std::chrono::milliseconds kRawFrameSettle{50};

    DeviceLink(SerialPort& port, ReplyCollector& collector, TrafficLog& log, Waiter& waiter);

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The line's baud rate, which sets how long a pause between reply bytes may be.
    void SetBaudRate(std::uint32_t baud);

    bool PortOpen() const;

    // Raw frame: sends it and collects whatever comes back until the line is quiet for
    // `settle` (at least a few character times). Any bytes count as a reply.
    LinkResult SendAndWait(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle,
                           const std::stop_token& stop = {});

    // Register rows (the tables of the frame builder).
    LinkResult ReadRegister(const DeviceTarget& target, std::size_t row,
                            const std::stop_token& stop = {});
    // An empty `data` sends nothing and gives FrameRefused.
    LinkResult WriteRegister(const DeviceTarget& target, std::size_t row,
                             std::span<const std::uint8_t> data, const std::stop_token& stop = {});
    LinkResult ReadBroadcast(std::size_t row, const std::stop_token& stop = {});
    LinkResult WriteBroadcast(std::size_t row, std::span<const std::uint8_t> data,
                              const std::stop_token& stop = {});

private:
    enum class Expect : std::uint8_t { AnyBytes, ModbusResponse };

    LinkResult Transact(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle,
                        Expect expect, const std::stop_token& stop);
    LinkResult Exchange(std::span<const std::uint8_t> frame, std::chrono::milliseconds settle,
                        Expect expect, const std::stop_token& stop);
    bool SendFrame(std::span<const std::uint8_t> frame);
    // Whether a first chunk came in time; nullopt when a stop was requested.
    std::optional<bool> AwaitFirstChunk(Waiter::TimePoint replyTimeout,
                                        const std::stop_token& stop);
    std::optional<ReplyStatus> CollectRest(std::span<const std::uint8_t> frame,
                                           std::chrono::milliseconds settle,
                                           Waiter::TimePoint replyTimeout, Expect expect,
                                           const std::stop_token& stop);
    LinkResult Result(LinkError error, const ReplyStatus& status = {});
    std::size_t RefreshReply();
    void ReportRejected(const ReplyStatus& status);
    std::chrono::microseconds QuietGap(std::chrono::milliseconds settle) const;

    SerialPort& port_;
    ReplyCollector& collector_;
    TrafficLog& log_;
    Waiter& waiter_;
    std::uint32_t baud_ = 9600;
    std::array<std::uint8_t, 1024> reply_{};
    std::size_t replyLength_ = 0;
};

} // namespace kelsun
