#pragma once

#include <cstdint>
#include <span>

namespace kelsun::test {

// Bit-by-bit CRC-16/MODBUS, independent of the tables: the reference the table-driven Crc16
// is checked and timed against.
inline std::uint16_t BitwiseCrc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

} // namespace kelsun::test
