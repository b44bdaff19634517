/*
 * Runs one request and its reply as a single blocking transaction. The register wrappers build a
 * frame and pass it to Transact, which sends it, waits for the first chunk, collects the rest and
 * judges the result. The reply stays in one shared buffer that the next transaction overwrites, so
 * callers read Reply() or ReplyData() before they start another. Waiting goes through the Waiter,
 * and the collector's change count tells whether new bytes came.
 */
#include "protocol/DeviceLink.h"

#include "config/DeviceConfig.h"
#include "monitor/TrafficLog.h"
#include "protocol/LinkTexts.h"
#include "protocol/ModbusFrameBuilder.h"
#include "protocol/RegisterTables.h"
#include "protocol/ReplyParser.h"
#include "protocol/Waiter.h"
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

// Picks the log line for a reply that was neither complete nor an exception. Incomplete is tested
// first, so the fault field matters only for the other states.
std::string_view RejectionText(const ReplyStatus& status) {
    if (status.state == ReplyKind::Incomplete) {
        return LinkText::ReplyTruncated;
    }
    switch (status.fault) {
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
    case ReplyFault::UnsupportedRequest:
    case ReplyFault::None:
        break;
    }
    return LinkText::ReplyTruncated;
}

} // namespace

DeviceLink::DeviceLink(SerialPort& port, ReplyCollector& collector, TrafficLog& log, Waiter& waiter,
                       const DeviceConfig& config)
    : port_(port), collector_(collector), log_(log), waiter_(waiter), config_(config) {}

void DeviceLink::SetBaudRate(std::uint32_t baud) {
    // The rate is a divisor in CollectRest and QuietGap, so zero is raised to 1.
    baud_ = std::max<std::uint32_t>(baud, 1);
}

bool DeviceLink::PortOpen() const {
    return port_.IsOpen();
}

int DeviceLink::SendAndWait(std::span<const std::uint8_t> frame, milliseconds settle) {
    return Transact(frame, settle, Expect::AnyBytes);
}

int DeviceLink::ReadRegister(std::size_t port, std::size_t index) {
    const auto slave = config_.GetModbus_Slave_Address(static_cast<std::uint8_t>(port));
    std::array<std::uint8_t, ModbusFrameBuilder::ReadFrameSize> frame{};
    // Returning here leaves the buffer of the previous transaction as it was, so the 0 has to be
    // checked before Reply() is used.
    if (!slave || ModbusFrameBuilder::BuildReadRequest(*slave, port, index, frame) < 0) {
        return 0;
    }
    return Transact(frame, milliseconds(PortReplyWait(index)), Expect::ModbusResponse);
}

int DeviceLink::ReadRegister(std::size_t index) {
    return ReadRegister(config_.GetCOM_NO(), index);
}

int DeviceLink::WriteRegister(std::size_t port, std::size_t index,
                              std::span<const std::uint8_t> data) {
    const auto slave = config_.GetModbus_Slave_Address(static_cast<std::uint8_t>(port));
    std::array<std::uint8_t, ModbusFrameBuilder::MaxWriteFrameSize> frame{};
    // A missing slave address and a refused row both end up as a negative length, so one test
    // covers them.
    const int length =
        slave ? ModbusFrameBuilder::BuildWriteRequest(*slave, port, index, data, frame) : -1;
    if (length < 0) {
        return 0;
    }
    return Transact(std::span(frame).first(static_cast<std::size_t>(length)), kWriteSettle,
                    Expect::ModbusResponse);
}

int DeviceLink::WriteRegister(std::size_t index, std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return 0;
    }
    return WriteRegister(config_.GetCOM_NO(), index, data);
}

int DeviceLink::ReadBroadcast(std::size_t index) {
    std::array<std::uint8_t, ModbusFrameBuilder::ReadFrameSize> frame{};
    if (ModbusFrameBuilder::BuildBroadcastRead(index, frame) < 0) {
        return 0;
    }
    return Transact(frame, milliseconds(BroadcastReplyWait(index)), Expect::ModbusResponse);
}

int DeviceLink::WriteBroadcast(std::size_t index, std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, ModbusFrameBuilder::MaxWriteFrameSize> frame{};
    const int length = ModbusFrameBuilder::BuildBroadcastWrite(index, data, frame);
    if (length < 0) {
        return 0;
    }
    return Transact(std::span(frame).first(static_cast<std::size_t>(length)), kWriteSettle,
                    Expect::ModbusResponse);
}

std::span<const std::uint8_t> DeviceLink::Reply() const {
    return std::span(reply_).first(replyLength_);
}

std::span<const std::uint8_t> DeviceLink::ReplyData() const {
    // address, function, byte count ... CRC (2)
    constexpr std::size_t kHeader = 3;
    constexpr std::size_t kFraming = kHeader + 2;
    // Anything shorter than the five framing bytes has no data, and the subtraction below would
    // wrap. A reply of 7 bytes gives 2, from byte 3.
    if (replyLength_ < kFraming) {
        return {};
    }
    return std::span(reply_).subspan(kHeader, replyLength_ - kFraming);
}

int DeviceLink::Transact(std::span<const std::uint8_t> frame, milliseconds settle, Expect expect) {
    // Cleared before sending, so that a failed write or a silent device leaves no earlier reply to
    // be read as this one.
    replyLength_ = 0;
    if (!SendFrame(frame) || !AwaitFirstChunk(settle)) {
        return 0;
    }
    const ReplyStatus status = CollectRest(frame, settle, expect);
    // The raw path never parses, so its status says nothing and whatever was collected counts.
    if (expect == Expect::AnyBytes) {
        return static_cast<int>(replyLength_);
    }
    if (status.state == ReplyKind::Complete) {
        // Line noise after a whole frame is not part of the reply.
        replyLength_ = status.expectedLength;
        return static_cast<int>(replyLength_);
    }
    ReportRejected(status);
    // A rejected reply is emptied after it is logged, so Reply() shows bytes of a register
    // transaction only when it succeeded.
    replyLength_ = 0;
    return 0;
}

bool DeviceLink::SendFrame(std::span<const std::uint8_t> frame) {
    // Received bytes are left alone: the receive thread owns the input side.
    (void)port_.Purge(PurgeDirection::Transmit);
    // The collector learns of the new request before the first byte goes out, so a fast reply
    // cannot get ahead of it.
    collector_.BeginRequest();
    const IoResult written = port_.Write(frame);
    // Logged before the status is checked, so the log shows the frame even when writing it failed.
    log_.LogTransmit(frame);
    if (!written.status.Ok()) {
        log_.LogStatus(std::string(LinkText::WriteFailed) + written.status.Message() + " " +
                       written.status.SystemErrorText());
        return false;
    }
    return true;
}

bool DeviceLink::AwaitFirstChunk(milliseconds settle) {
    // The original gave a silent device the poll bound and then the settle time; a first
    // byte anywhere in that window still counts.
    const Waiter::TimePoint deadline = waiter_.Now() + kFirstByteBound + settle;
    for (;;) {
        // The state is read before the clock is checked, so a chunk that came in just before the
        // deadline still counts. Its change count goes into the wait, so a chunk arriving in
        // between is noticed too.
        const ReplyState state = collector_.State();
        if (!state.awaitingReply && state.replyLength > 0) {
            return true;
        }
        if (waiter_.Now() >= deadline) {
            return false;
        }
        waiter_.WaitForChange(collector_, state.changeCount, deadline);
    }
}

ReplyStatus DeviceLink::CollectRest(std::span<const std::uint8_t> frame, milliseconds settle,
                                    Expect expect) {
    // At 9600 baud this is 11,000,000 / 9600 = 1145 microseconds. For the 1024-byte buffer and a
    // settle time of 50 ms, the cap below is 420 + 50 + 1172 + 1000 ms, about 2.6 s.
    const microseconds characterTime(kBitsPerCharacter * 1'000'000LL / baud_);
    const Waiter::TimePoint hardCap =
        waiter_.Now() + kFirstByteBound + settle + characterTime * reply_.size() + kHardCapMargin;
    Waiter::TimePoint quietUntil = waiter_.Now() + QuietGap(settle);
    ReplyStatus status;
    for (;;) {
        // The count must be read before the bytes are copied. A chunk that lands between the two
        // then differs from `seen` and ends the wait at once; read the other way round, it could
        // go unnoticed until the deadline.
        const std::uint64_t seen = collector_.State().changeCount;
        RefreshReply();
        if (expect == Expect::ModbusResponse) {
            status = ParseReply(frame, Reply());
            // Only an incomplete reply is worth waiting for; a complete one, an exception or a
            // fault ends the collection without the quiet gap.
            if (status.state != ReplyKind::Incomplete) {
                return status;
            }
        }
        const Waiter::TimePoint deadline = std::min(quietUntil, hardCap);
        if (waiter_.Now() >= deadline) {
            return status;
        }
        // Only a real change restarts the quiet gap; a wait that ends without one leads to the
        // deadline check. The hard cap is never moved, so a line that keeps sending cannot hold
        // the loop forever.
        if (waiter_.WaitForChange(collector_, seen, deadline) != seen) {
            quietUntil = waiter_.Now() + QuietGap(settle);
        }
    }
}

std::size_t DeviceLink::RefreshReply() {
    // Copies the reply from its start each time, so the parser sees the whole of it and not just
    // the latest chunk.
    replyLength_ = collector_.CopyReply(reply_);
    return replyLength_;
}

void DeviceLink::ReportRejected(const ReplyStatus& status) {
    // An exception is a well-formed answer with the device's own code, so it is logged with that
    // number instead of a transmission fault.
    if (status.state == ReplyKind::Exception) {
        log_.LogStatus(std::string(LinkText::ReplyRefused) +
                       std::to_string(static_cast<int>(status.exceptionCode)));
        return;
    }
    log_.LogStatus(RejectionText(status));
}

microseconds DeviceLink::QuietGap(milliseconds settle) const {
    const microseconds characterTime(kBitsPerCharacter * 1'000'000LL / baud_);
    // The longer of the two wins. At 9600 baud the second is 4 * 1145 microseconds + 20 ms, about
    // 24.6 ms, so it replaces the 10 ms write settle, while the 50 ms raw settle stands.
    return std::max<microseconds>(settle, characterTime * kQuietCharacters + kAdapterSlack);
}

} // namespace kelsun
