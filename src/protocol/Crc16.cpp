#include "protocol/Crc16.h"

#include <array>
#include <cstddef>

namespace kelsun {
namespace {

constexpr std::uint16_t ReflectedPolynomial = 0xA001;

// The byte-wise CRC of one table index, computed bit by bit once at compile time.
constexpr std::uint16_t CrcOfIndex(std::uint8_t index) {
    std::uint16_t crc = index;
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ ReflectedPolynomial)
                              : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// The two tables of the Modbus reference implementation: the "high" table holds the low byte of
// each index's CRC and the "low" table its high byte (the reference names the two 8-bit
// registers by where they end up in the transmitted frame, not by their weight in the value).
constexpr std::array<std::uint8_t, 256> MakeTable(bool lowByteOfCrc) {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        const std::uint16_t crc = CrcOfIndex(static_cast<std::uint8_t>(index));
        table[index] = static_cast<std::uint8_t>(lowByteOfCrc ? crc & 0xFFU : crc >> 8);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> HighTable = MakeTable(true);
constexpr std::array<std::uint8_t, 256> LowTable = MakeTable(false);

// Spot checks against the published tables (first and last entries of each).
static_assert(HighTable[0] == 0x00 && HighTable[1] == 0xC1 && HighTable[2] == 0x81 &&
              HighTable[3] == 0x40 && HighTable[255] == 0x40);
static_assert(LowTable[0] == 0x00 && LowTable[1] == 0xC0 && LowTable[2] == 0xC1 &&
              LowTable[3] == 0x01 && LowTable[255] == 0x40);

constexpr std::uint16_t TableCrc(std::span<const std::uint8_t> bytes) {
    std::uint8_t first = 0xFF;  // becomes the low byte of the CRC, sent first
    std::uint8_t second = 0xFF; // becomes the high byte, sent second
    for (const std::uint8_t byte : bytes) {
        const std::uint8_t index = first ^ byte;
        first = second ^ HighTable[index];
        second = LowTable[index];
    }
    return static_cast<std::uint16_t>(second << 8 | first);
}

constexpr std::array<std::uint8_t, 9> CheckInput{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(TableCrc(CheckInput) == 0x4B37);

} // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    return TableCrc(bytes);
}

std::size_t AppendCrc16(std::span<std::uint8_t> frame, std::size_t length) {
    const std::uint16_t crc = TableCrc(frame.first(length));
    frame[length] = static_cast<std::uint8_t>(crc & 0xFFU);
    frame[length + 1] = static_cast<std::uint8_t>(crc >> 8);
    return length + Crc16Size;
}

bool EndsWithValidCrc16(std::span<const std::uint8_t> frame) {
    if (frame.size() <= Crc16Size) {
        return false;
    }
    const std::size_t body = frame.size() - Crc16Size;
    const std::uint16_t crc = TableCrc(frame.first(body));
    return frame[body] == (crc & 0xFFU) && frame[body + 1] == (crc >> 8);
}

} // namespace kelsun
