/*
 * Computes when bytes would have crossed a real serial line, so that replies can be paced by the
 * line settings. Both durations come from integer arithmetic rounded up, and the reply plan builds
 * its release times on the transmit time.
 */
#include "sim/LineTiming.h"

#include <algorithm>

namespace kelsun {

namespace {
constexpr std::uint32_t FallbackBaud = 9600;
constexpr std::uint64_t MicrosecondsPerSecond = 1'000'000;

std::uint64_t BaudOf(const LineSettings& line) {
    return line.baud == 0 ? FallbackBaud : line.baud;
}
} // namespace

std::chrono::microseconds TransmitTime(std::size_t bytes, const LineSettings& line) {
    const std::uint64_t bits = std::uint64_t{bytes} * line.bitsPerCharacter;
    const std::uint64_t baud = BaudOf(line);
    // Adding baud - 1 rounds up: 8 characters of 10 bits at 9600 baud give 8333.3, so 8334 us.
    return std::chrono::microseconds((bits * MicrosecondsPerSecond + baud - 1) / baud);
}

std::chrono::microseconds FrameGap(const LineSettings& line) {
    constexpr std::uint32_t kFixedGapAbove = 19200;
    constexpr std::chrono::microseconds kFixedGap{1750};
    if (BaudOf(line) > kFixedGapAbove) {
        return kFixedGap;
    }
    // 3.5 characters = 7 half characters
    const std::uint64_t halfCharacterBits = 7ULL * line.bitsPerCharacter;
    const std::uint64_t baud = BaudOf(line);
    // Doubling the baud rate makes up for counting half characters: 70 / 19200 s becomes 3646 us.
    return std::chrono::microseconds((halfCharacterBits * MicrosecondsPerSecond + 2 * baud - 1) /
                                     (2 * baud));
}

std::vector<ReplyPiece> PlanReplyPieces(std::size_t length, std::size_t pieces,
                                        const LineSettings& line, std::chrono::microseconds pause) {
    std::vector<ReplyPiece> plan;
    if (length == 0) {
        return plan;
    }
    // The early return above matters here, since clamp needs an upper bound of at least 1.
    pieces = std::clamp<std::size_t>(pieces, 1, length);
    const std::size_t base = length / pieces;
    const std::size_t extra = length % pieces;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t size = base + (i < extra ? 1 : 0);
        offset += size;
        // Time is taken from the running total, so rounding does not add up across pieces. Ten
        // bytes in 3 pieces give sizes 4, 3, 3 and pauses of 0, 1 and 2 times the given one.
        plan.push_back({offset - size, size,
                        TransmitTime(offset, line) + pause * static_cast<std::int64_t>(i)});
    }
    return plan;
}

} // namespace kelsun
