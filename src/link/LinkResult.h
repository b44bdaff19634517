#pragma once

#include "protocol/ReplyStatus.h"

#include <cstdint>
#include <span>

namespace kelsun {

// Why a transaction did not give a usable reply. The traffic log says the same in words; callers
// decide on these values, never on the log.
enum class LinkError : std::uint8_t {
    None,
    PortClosed,   // no port is open: nothing was sent
    FrameRefused, // the request cannot be built (data too long for the row): nothing was sent
    WriteFailed,  // the port refused the frame
    NoReply,      // the device stayed silent
    Invalid,      // bytes came, but not a valid response to the request (see fault)
    Exception,    // the device answered with a Modbus exception (see exceptionCode)
    Cancelled,    // a stop was requested; the frame, if sent, went out whole
};

// The outcome of one transaction.
struct LinkResult {
    LinkError error = LinkError::None;
    // What was wrong with the reply when error is Invalid (CRC, address, function, length, cut
    // short), None otherwise.
    ReplyFault fault = ReplyFault::None;
    // The Modbus exception code when error is Exception, 0 otherwise.
    std::uint8_t exceptionCode = 0;
    // The whole reply as collected (raw frames) or as validated (register requests).
    std::span<const std::uint8_t> reply;
    // Register bytes of a read reply (from byte 3, without the CRC); empty for writes and
    // failures. Both spans stay valid until the link's next transaction.
    std::span<const std::uint8_t> data;

    bool Ok() const { return error == LinkError::None; }
};

// A short description of the error for a status line ("无应答", "应答无效", ...).
const char* LinkErrorText(LinkError error);

} // namespace kelsun
