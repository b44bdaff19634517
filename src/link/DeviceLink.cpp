/*
 * Runs one request and its reply at a time over the serial port. The register calls build a frame,
 * or refuse it, and SendAndWait takes one ready made. Transact passes the frame to Exchange, which
 * sends it, waits for a first chunk, collects the rest until the parser decides or a deadline
 * passes, and turns the outcome into a LinkResult. Another thread receives the bytes, so the
 * waiting loops follow the collector's change count and copy its bytes into reply_. Results hold
 * spans into reply_, which the next transaction overwrites.
 */
#include "link/DeviceLink.h"

#include "link/LinkTexts.h"
#include "link/Waiter.h"
#include "monitor/TrafficLog.h"
#include "protocol/ModbusFrameBuilder.h"
#include "protocol/RegisterTables.h"
#include "protocol/ReplyParser.h"
#include "serial/ReplyCollector.h"
#include "serial/SerialPort.h"

#include <algorithm>
#include <string>

namespace kelsun {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// A UART character: start bit, 8 data bits, parity, stop bit.
constexpr int kBitsPerCharacter = 11;
// Pause between reply bytes tolerated beyond the row's settle time: a few character
// times plus the scheduling slack of a USB adapter, which hands bytes over in bursts.
constexpr int kQuietCharacters = 4;
constexpr milliseconds kAdapterSlack{20};
// Beyond the time a full reply buffer needs on the wire.
constexpr milliseconds kHardCapMargin{1000};
// A read reply: address, function, byte count, the data, two CRC bytes.
constexpr std::size_t kReplyHeader = 3;
constexpr std::size_t kReplyFraming = kReplyHeader + 2;

// What was wrong with a reply that was not taken.
ReplyFault FaultOf(const ReplyStatus& status) {
    // An incomplete parse counts as Truncated whatever fault the status carries, so the log text
    // and LinkResult::fault agree.
    return status.state == ReplyKind::Incomplete ? ReplyFault::Truncated : status.fault;
}

// The last three cases share the text after the switch. With no default, a compiler can warn when
// a new fault has no case.
std::string_view RejectionText(const ReplyStatus& status) {
    switch (FaultOf(status)) {
    case ReplyFault::BadCrc:
        return LinkText::ReplyBadCrc;
    case ReplyFault::WrongAddress:
        return LinkText::ReplyWrongAddress;
    case ReplyFault::WrongFunction:
        return LinkText::ReplyWrongFunction;
    case ReplyFault::ByteCountMismatch:
        return LinkText::ReplyWrongLength;
    case ReplyFault::EchoMismatch:
        return LinkText::ReplyWrongEcho;
    case ReplyFault::Truncated:
    case ReplyFault::UnsupportedRequest:
    case ReplyFault::None:
        break;
    }
    return LinkText::ReplyTruncated;
}

} // namespace

// Only references are kept, so all four objects must outlive the link.
DeviceLink::DeviceLink(SerialPort& port, ReplyCollector& collector, TrafficLog& log, Waiter& waiter)
    : port_(port), collector_(collector), log_(log), waiter_(waiter) {}

void DeviceLink::SetBaudRate(std::uint32_t baud) {
    // baud_ is a divisor in CollectRest and QuietGap; the lower bound of 1 keeps a zero from
    // dividing by zero there.
    baud_ = std::max<std::uint32_t>(baud, 1);
}

bool DeviceLink::PortOpen() const {
    return port_.IsOpen();
}

LinkResult DeviceLink::SendAndWait(std::span<const std::uint8_t> frame, milliseconds settle,
                                   const std::stop_token& stop) {
    // AnyBytes bypasses the parser, so collecting ends only on a quiet line, the hard cap or a
    // stop.
    return Transact(frame, settle, Expect::AnyBytes, stop);
}

LinkResult DeviceLink::ReadRegister(const DeviceTarget& target, std::size_t row,
                                    const std::stop_token& stop) {
    std::array<std::uint8_t, ModbusFrameBuilder::ReadFrameSize> frame{};
    if (ModbusFrameBuilder::BuildReadRequest(target.slaveAddress, target.port, row, frame) < 0) {
        return Result(LinkError::FrameRefused);
    }
    // The settle time depends on the row and is looked up only once the builder has accepted that
    // row.
    return Transact(frame, milliseconds(PortReplyWait(row)), Expect::ModbusResponse, stop);
}

LinkResult DeviceLink::WriteRegister(const DeviceTarget& target, std::size_t row,
                                     std::span<const std::uint8_t> data,
                                     const std::stop_token& stop) {
    std::array<std::uint8_t, ModbusFrameBuilder::MaxWriteFrameSize> frame{};
    // Empty data takes the builder's own refusal value, so one check for a negative length covers
    // both refusals.
    const int length = data.empty() ? ModbusFrameBuilder::Refused
                                    : ModbusFrameBuilder::BuildWriteRequest(
                                          target.slaveAddress, target.port, row, data, frame);
    if (length < 0) {
        return Result(LinkError::FrameRefused);
    }
    // Write frames vary in length: only the bytes the builder filled are sent, not the zeros
    // behind them.
    return Transact(std::span(frame).first(static_cast<std::size_t>(length)), kWriteSettle,
                    Expect::ModbusResponse, stop);
}

LinkResult DeviceLink::ReadBroadcast(std::size_t row, const std::stop_token& stop) {
    std::array<std::uint8_t, ModbusFrameBuilder::ReadFrameSize> frame{};
    if (ModbusFrameBuilder::BuildBroadcastRead(row, frame) < 0) {
        return Result(LinkError::FrameRefused);
    }
    return Transact(frame, milliseconds(BroadcastReplyWait(row)), Expect::ModbusResponse, stop);
}

LinkResult DeviceLink::WriteBroadcast(std::size_t row, std::span<const std::uint8_t> data,
                                      const std::stop_token& stop) {
    std::array<std::uint8_t, ModbusFrameBuilder::MaxWriteFrameSize> frame{};
    const int length = ModbusFrameBuilder::BuildBroadcastWrite(row, data, frame);
    if (length < 0) {
        return Result(LinkError::FrameRefused);
    }
    return Transact(std::span(frame).first(static_cast<std::size_t>(length)), kWriteSettle,
                    Expect::ModbusResponse, stop);
}

// Takes replyLength_ as it stands, so Exchange must set or clear it before calling this.
LinkResult DeviceLink::Result(LinkError error, const ReplyStatus& status) {
    LinkResult result;
    result.error = error;
    if (error == LinkError::Exception) {
        result.exceptionCode = status.exceptionCode;
    } else if (error == LinkError::Invalid) {
        result.fault = FaultOf(status);
    }
    result.reply = std::span(reply_).first(replyLength_);
    // The length check also protects the unsigned subtraction, which would wrap for a shorter
    // reply. A read reply of 9 bytes gives 9 - 5 = 4 data bytes, starting at index 3.
    if (error == LinkError::None && replyLength_ >= kReplyFraming) {
        result.data = std::span(reply_).subspan(kReplyHeader, replyLength_ - kReplyFraming);
    }
    return result;
}

// Exchange returns from many places; closing the request out here covers each of them, including
// those where nothing was sent.
LinkResult DeviceLink::Transact(std::span<const std::uint8_t> frame, milliseconds settle,
                                Expect expect, const std::stop_token& stop) {
    const LinkResult result = Exchange(frame, settle, expect, stop);
    // The reply is what it is now: its log record ends here, whole or not, and bytes that
    // come later are no longer taken as part of it.
    collector_.EndRequest();
    log_.EndReceiveRecord();
    return result;
}

LinkResult DeviceLink::Exchange(std::span<const std::uint8_t> frame, milliseconds settle,
                                Expect expect, const std::stop_token& stop) {
    // Cleared before the first early return, so that a cancelled or unsent request does not hand
    // out the previous reply.
    replyLength_ = 0;
    if (stop.stop_requested()) {
        return Result(LinkError::Cancelled);
    }
    if (!port_.IsOpen()) {
        return Result(LinkError::PortClosed);
    }
    if (!SendFrame(frame)) {
        return Result(LinkError::WriteFailed);
    }
    // The clock starts once the write has returned. A register write with its 10 ms settle time
    // thus has 430 ms for its first byte.
    const Waiter::TimePoint replyTimeout = waiter_.Now() + kFirstByteBound + settle;
    // Three outcomes: no value for a stop, false for silence, true once bytes are there.
    const std::optional<bool> answered = AwaitFirstChunk(replyTimeout, stop);
    if (!answered) {
        return Result(LinkError::Cancelled);
    }
    if (!*answered) {
        return Result(LinkError::NoReply);
    }
    const std::optional<ReplyStatus> status =
        CollectRest(frame, settle, replyTimeout, expect, stop);
    if (!status) {
        replyLength_ = 0;
        return Result(LinkError::Cancelled);
    }
    if (expect == Expect::AnyBytes) {
        return Result(LinkError::None);
    }
    // The parser knows where the frame ends: with a 9-byte reply and 2 stray bytes behind it,
    // replyLength_ goes from 11 back to 9.
    if (status->state == ReplyKind::Complete) {
        // Line noise after a whole frame is not part of the reply.
        replyLength_ = status->expectedLength;
        return Result(LinkError::None);
    }
    ReportRejected(*status);
    replyLength_ = 0;
    // Whatever is neither complete nor an exception ends up Invalid, including a reply still
    // incomplete at the deadline, which Result marks Truncated.
    return Result(status->state == ReplyKind::Exception ? LinkError::Exception : LinkError::Invalid,
                  *status);
}

bool DeviceLink::SendFrame(std::span<const std::uint8_t> frame) {
    // Received bytes are left alone: the receive thread owns the input side.
    (void)port_.Purge(PurgeDirection::Transmit);
    // Must precede the write: a reply can arrive while Write is still running, and AwaitFirstChunk
    // judges by the collector's state for this request.
    collector_.BeginRequest();
    // Logged before it is written: a device that answers at once is logged by the receive
    // thread, which must find the request above it.
    log_.LogTransmit(frame);
    const IoResult written = port_.Write(frame);
    if (!written.status.Ok()) {
        log_.LogStatus(std::string(LinkText::WriteFailed) + written.status.Message() + " " +
                       written.status.SystemErrorText());
        return false;
    }
    return true;
}

std::optional<bool> DeviceLink::AwaitFirstChunk(Waiter::TimePoint deadline,
                                                const std::stop_token& stop) {
    // A first byte anywhere before the reply timeout still counts.
    for (;;) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        // The same snapshot supplies the change count for the wait below, so a chunk arriving in
        // between ends that wait at once. Because the state is tested before the deadline, bytes
        // that came in during the last wait still count.
        const ReplyState state = collector_.State();
        if (!state.awaitingReply && state.replyLength > 0) {
            return true;
        }
        if (waiter_.Now() >= deadline) {
            return false;
        }
        waiter_.WaitForChange(collector_, state.changeCount, deadline, stop);
    }
}

std::optional<ReplyStatus> DeviceLink::CollectRest(std::span<const std::uint8_t> frame,
                                                   milliseconds settle,
                                                   Waiter::TimePoint replyTimeout, Expect expect,
                                                   const std::stop_token& stop) {
    // Integer division: at 9600 baud, 11,000,000 / 9600 gives 1145 microseconds.
    const microseconds characterTime(kBitsPerCharacter * 1'000'000LL / baud_);
    // Set once and not moved by later chunks, so a line that never falls quiet cannot hold the
    // caller. At 9600 baud with a 10 ms settle time: 420 + 10 + 1024 characters at 1.145 ms +
    // 1000, about 2602 ms.
    const Waiter::TimePoint hardCap =
        waiter_.Now() + kFirstByteBound + settle + characterTime * reply_.size() + kHardCapMargin;
    Waiter::TimePoint quietUntil = waiter_.Now() + QuietGap(settle);
    ReplyStatus status;
    for (;;) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        // Read before the bytes are copied. In the reverse order, a chunk landing between the two
        // would be counted as seen but missing from reply_, and the loop could sleep on it until
        // the deadline.
        const std::uint64_t seen = collector_.State().changeCount;
        RefreshReply();
        if (expect == Expect::ModbusResponse) {
            // The reply is parsed again from its first byte after each wake-up; only Incomplete
            // keeps the loop going.
            status = ParseReply(frame, std::span(reply_).first(replyLength_));
            if (status.state != ReplyKind::Incomplete) {
                return status;
            }
        }
        // A register reply that can still become whole is waited for until the reply
        // timeout, however long its pieces pause; any reply as long as bytes keep coming.
        const Waiter::TimePoint waitUntil =
            expect == Expect::ModbusResponse ? std::max(quietUntil, replyTimeout) : quietUntil;
        const Waiter::TimePoint deadline = std::min(waitUntil, hardCap);
        if (waiter_.Now() >= deadline) {
            // Out of time: a register reply is still Incomplete here, while for a raw frame the
            // status is the untouched default, which Exchange does not look at.
            return status;
        }
        // Only a changed count restarts the quiet gap. After a timeout or a stop the count is the
        // same, and the checks above end the loop.
        if (waiter_.WaitForChange(collector_, seen, deadline, stop) != seen) {
            quietUntil = waiter_.Now() + QuietGap(settle);
        }
    }
}

std::size_t DeviceLink::RefreshReply() {
    // Replaces the local copy from the start instead of appending, so reply_ mirrors what the
    // collector holds.
    replyLength_ = collector_.CopyReply(reply_);
    return replyLength_;
}

void DeviceLink::ReportRejected(const ReplyStatus& status) {
    if (status.state == ReplyKind::Exception) {
        log_.LogStatus(std::string(LinkText::ReplyRefused) +
                       std::to_string(static_cast<int>(status.exceptionCode)));
        return;
    }
    log_.LogStatus(RejectionText(status));
}

// The larger of the settle time and four characters plus the adapter slack. At 9600 baud the
// latter is 4 * 1.145 + 20 = 24.58 ms, so it overrides a 10 ms settle time but not one of 50 ms.
microseconds DeviceLink::QuietGap(milliseconds settle) const {
    const microseconds characterTime(kBitsPerCharacter * 1'000'000LL / baud_);
    return std::max<microseconds>(settle, characterTime * kQuietCharacters + kAdapterSlack);
}

} // namespace kelsun
