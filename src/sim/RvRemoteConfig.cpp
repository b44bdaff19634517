/*
 * Recognises the RV configuration frame by its fixed bytes, both length fields and its checksum,
 * and builds an acknowledgement only once that check has passed.
 */
#include "sim/RvRemoteConfig.h"

#include <numeric>

namespace kelsun {

namespace {

constexpr std::uint8_t kStart = 0xFF;
constexpr std::uint8_t kKind = 0xEE;
constexpr std::uint8_t kVersion = 0x01;
// FF EE L 01 command n ... checksum
constexpr std::size_t kOverhead = 7;
constexpr std::size_t kCommandAt = 4;
constexpr std::size_t kCountAt = 5;

std::uint8_t ByteSum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0U));
}

} // namespace

bool IsRvRemoteConfigFrame(std::span<const std::uint8_t> frame) {
    if (frame.size() < kOverhead || frame[0] != kStart || frame[1] != kKind ||
        frame[3] != kVersion) {
        return false;
    }
    // The size test above has to come first, as it keeps this index in bounds. With n = 2 the
    // frame must be 9 bytes long and carry L = 6.
    const std::size_t count = frame[kCountAt];
    return frame.size() == count + kOverhead && frame[2] == count + 4 && ByteSum(frame) == 0;
}

std::optional<std::vector<std::uint8_t>>
RvRemoteConfigAcknowledgement(std::span<const std::uint8_t> frame) {
    if (!IsRvRemoteConfigFrame(frame)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> ack{kStart, kKind, 4, kVersion, frame[kCommandAt], 0};
    // For command 1 the first six bytes sum to 0xF3 modulo 256, so the checksum is 0x0D.
    ack.push_back(static_cast<std::uint8_t>(0x100U - ByteSum(ack)));
    return ack;
}

} // namespace kelsun
