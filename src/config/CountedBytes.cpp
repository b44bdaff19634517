/*
 * Moves length-prefixed content in and out of a fixed store: Assign bounds the count on the way
 * in, so CopyContent only has the room in the output left to check.
 */
#include "config/CountedBytes.h"

#include <algorithm>

namespace kelsun {

bool CountedBytes::Assign(std::span<const std::uint8_t> buffer) {
    if (buffer.empty()) {
        return false;
    }
    const std::span<const std::uint8_t> available = buffer.subspan(1);
    // A length byte of 200 followed by 50 bytes gives min(200, 128, 50) = 50.
    const std::size_t length =
        std::min({static_cast<std::size_t>(buffer[0]), kCapacity, available.size()});
    std::copy_n(available.begin(), length, content_.begin());
    length_ = static_cast<std::uint8_t>(length);
    return true;
}

std::size_t CountedBytes::CopyContent(std::span<std::uint8_t> output) const {
    const std::size_t count = std::min(static_cast<std::size_t>(length_), output.size());
    std::copy_n(content_.begin(), count, output.begin());
    return count;
}

} // namespace kelsun
