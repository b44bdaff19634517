/*
 * Builds Modbus RTU requests for the simulator tests. The request helpers lay out a body, write
 * its 16-bit fields high byte first and pass it to Frame, which adds the CRC. Arguments are not
 * checked, so tests can also build requests that a device must refuse.
 */
#pragma once

#include "common/BigEndian.h"
#include "common/HexText.h"
#include "protocol/Crc16.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace kelsun::sim_test {

using Bytes = std::vector<std::uint8_t>;

// `body` followed by its CRC, low byte first: a whole RTU frame.
inline Bytes Frame(std::initializer_list<std::uint8_t> body) {
    Bytes frame(body);
    // Makes room first: the CRC is written over the last two bytes and covers only those before
    // them.
    frame.resize(frame.size() + Crc16Size);
    AppendCrc16(frame, frame.size() - Crc16Size);
    return frame;
}

// Takes a body built at run time; a braced list of bytes picks the overload above.
inline Bytes Frame(Bytes body) {
    body.resize(body.size() + Crc16Size);
    AppendCrc16(body, body.size() - Crc16Size);
    return body;
}

inline Bytes ReadRequest(std::uint8_t address, std::uint8_t function, std::uint16_t first,
                         std::uint16_t count) {
    Bytes body{address, function, 0, 0, 0, 0};
    WriteU16BE(&body[2], first);
    WriteU16BE(&body[4], count);
    return Frame(body);
}

// A value of 502 goes out as 01 F6.
inline Bytes WriteSingle(std::uint8_t address, std::uint16_t registerAddress, std::uint16_t value) {
    Bytes body{address, 6, 0, 0, 0, 0};
    WriteU16BE(&body[2], registerAddress);
    WriteU16BE(&body[4], value);
    return Frame(body);
}

// The data is in wire order, two bytes per register: {2, 0, 0, 0} gives a register count of 2 and
// a byte count of 4.
inline Bytes WriteMultiple(std::uint8_t address, std::uint16_t first, const Bytes& data) {
    Bytes body{address, 16, 0, 0, 0, 0, static_cast<std::uint8_t>(data.size())};
    WriteU16BE(&body[2], first);
    WriteU16BE(&body[4], static_cast<std::uint16_t>(data.size() / 2));
    body.insert(body.end(), data.begin(), data.end());
    return Frame(body);
}

// Switches configuration mode on through the broadcast address, as the utility does.
inline Bytes EnterConfigMode() {
    return WriteSingle(0xFF, 0xFFFF, 0x0101);
}

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    return BytesToHexText(bytes);
}

} // namespace kelsun::sim_test
