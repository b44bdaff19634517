#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

enum class ReplyKind : std::uint8_t {
    Incomplete, // the bytes so far could still become a valid reply: wait for more
    Complete,   // a whole valid reply to the request
    Exception,  // a whole valid Modbus exception reply: the device refused the request
    Invalid,    // the bytes can no longer become a valid reply; `fault` says why
};

// Why a reply is Invalid, so that the log can tell the technician what went wrong on the line.
enum class ReplyFault : std::uint8_t {
    None,
    UnsupportedRequest, // the request is no well-formed read (3, 4) or write (6, 16) frame
    WrongAddress,       // the reply comes from another slave address than the one asked
    WrongFunction,      // the reply's function code is neither the request's nor its exception
    ByteCountMismatch,  // a read reply announces another byte count than 2 × registers asked
    BadCrc,             // a frame of the expected length whose CRC does not match
    EchoMismatch,       // a write reply echoes another address, value or count than was sent
    // Never from the parser, which cannot know the bytes have stopped: the link gives it when
    // the line went quiet before the frame was whole.
    Truncated,
};

struct ReplyStatus {
    ReplyKind state = ReplyKind::Incomplete;
    ReplyFault fault = ReplyFault::None;
    // Total length of the reply frame once known (always for Incomplete, Complete and
    // Exception); 0 when not known.
    std::size_t expectedLength = 0;
    // Complete read: the register bytes after the byte count (2 × registers asked). Empty
    // otherwise. Points into the received bytes, so it lives as long as they do.
    std::span<const std::uint8_t> data;
    // Exception: the exception code the device sent.
    std::uint8_t exceptionCode = 0;
    // Complete or Exception: bytes received after the whole frame. A correct slave sends none;
    // line noise after a valid frame does not spoil the frame, but is worth logging.
    std::size_t extraBytes = 0;
};

} // namespace kelsun
