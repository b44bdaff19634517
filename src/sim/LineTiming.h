#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelsun {

// What the client set on the line, as far as timing goes.
struct LineSettings {
    std::uint32_t baud = 9600;
    // start bit + data bits + parity bit + stop bits
    unsigned bitsPerCharacter = 10;
};

// Time the line needs for `bytes` characters, rounded up to whole microseconds. A baud rate of 0
// counts as 9600.
std::chrono::microseconds TransmitTime(std::size_t bytes, const LineSettings& line);

// The silence that ends a Modbus RTU frame: 3.5 character times, and a fixed 1750 us above
// 19200 baud, where the character time would make the gap too short to measure.
std::chrono::microseconds FrameGap(const LineSettings& line);

// One piece of a reply and when it leaves, counted from the moment the reply starts.
struct ReplyPiece {
    std::size_t offset;
    std::size_t length;
    std::chrono::microseconds release;
};

// Splits a reply of `length` bytes into `pieces` parts (1 when 0 is asked, at most one per byte;
// earlier parts take the odd bytes) and gives each the moment its last byte has crossed the line,
// with `pause` more before each part after the first.
std::vector<ReplyPiece> PlanReplyPieces(std::size_t length, std::size_t pieces,
                                        const LineSettings& line, std::chrono::microseconds pause);

} // namespace kelsun
