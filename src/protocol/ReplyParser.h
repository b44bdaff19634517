#pragma once

#include "protocol/ReplyStatus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Classifies the bytes collected after a request, so that a transaction can end as soon as the
// reply is whole and tell a refusal or a garbled reply apart from a good one.
namespace kelsun {

// Length of the normal (non-exception) reply to `request`, or nullopt when the request is not a
// well-formed Modbus RTU read (functions 3, 4; 1 to 125 registers) or write (functions 6, 16)
// with a valid CRC. A read reply is 5 + 2 × registers bytes, a write reply 8 bytes.
std::optional<std::size_t> ExpectedReplyLength(std::span<const std::uint8_t> request);

// Classifies `received`, the bytes collected so far after sending `request` (byte 0 is the first
// byte received). A reply must come from the request's address (the broadcast address answers
// as itself) with the request's function code; a read reply must carry 2 × the registers asked,
// a function-6 reply must echo address and value, a function-16 reply start address and count.
// Header faults are reported as soon as the offending byte is in; the CRC is judged once the
// frame is whole. Bytes after a whole valid frame keep it Complete (or Exception) and are
// counted in `extraBytes`.
ReplyStatus ParseReply(std::span<const std::uint8_t> request,
                       std::span<const std::uint8_t> received);

} // namespace kelsun
