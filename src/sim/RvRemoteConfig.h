#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelsun {

// The RV sensors' remote configuration frame, outside Modbus: FF EE L 01 command n data checksum,
// where L = n + 4 counts the bytes from the 01 to the checksum and the checksum makes the byte sum
// of the whole frame 0 (modulo 256).
bool IsRvRemoteConfigFrame(std::span<const std::uint8_t> frame);

// An RV sensor acknowledges a well-formed frame with a frame of the same shape that echoes the
// command and carries no data: FF EE 04 01 command 00 checksum. Nothing for any other bytes.
std::optional<std::vector<std::uint8_t>>
RvRemoteConfigAcknowledgement(std::span<const std::uint8_t> frame);

} // namespace kelsun
