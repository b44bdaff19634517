#pragma once

#include <cstdint>

namespace kelsun {

// Registers carry their high byte first; these keep that rule in one place.
// Both read or write exactly two bytes at `bytes`.
constexpr std::uint16_t ReadU16BE(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

constexpr void WriteU16BE(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace kelsun
