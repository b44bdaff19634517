#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// A Modbus RTU frame ends with its two CRC bytes.
inline constexpr std::size_t Crc16Size = 2;

// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF, no final XOR) of `bytes`.
// The low byte of the result is the byte sent first on the wire, the high byte follows it.
// Check value: Crc16 over the ASCII digits "123456789" is 0x4B37.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// Appends the CRC of the first `length` bytes of `frame` behind them, low byte first, and returns
// the new length (length + 2). The caller guarantees length + 2 <= frame.size().
std::size_t AppendCrc16(std::span<std::uint8_t> frame, std::size_t length);

// Whether `frame` is at least three bytes long and ends with the CRC of the bytes before it.
bool EndsWithValidCrc16(std::span<const std::uint8_t> frame);

} // namespace kelsun
