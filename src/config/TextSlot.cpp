/*
 * Validates a received text completely before changing the slot, so a refused one leaves the old
 * text intact.
 */
#include "config/TextSlot.h"

#include <algorithm>
#include <string_view>

namespace kelsun {

bool TextSlot::Assign(std::span<const std::uint8_t> bytes) {
    // Of 300 bytes the first 44 are searched; of 256 none, so Assign returns false.
    const std::size_t searched = bytes.size() % 256;
    const auto searchEnd = bytes.begin() + static_cast<std::ptrdiff_t>(searched);
    const auto terminator = std::find(bytes.begin(), searchEnd, std::uint8_t{0});
    if (terminator == searchEnd) {
        return false;
    }
    const std::size_t textLength = static_cast<std::size_t>(terminator - bytes.begin());
    if (textLength > kMaxTextLength) {
        return false;
    }
    // At most 128 + 1 bytes, which fills the slot exactly and keeps its terminator.
    std::copy_n(bytes.begin(), textLength + 1, bytes_.begin());
    return true;
}

GbkText TextSlot::Text() const {
    const auto terminator = std::find(bytes_.begin(), bytes_.end(), std::uint8_t{0});
    return GbkText(std::string_view(reinterpret_cast<const char*>(bytes_.data()),
                                    static_cast<std::size_t>(terminator - bytes_.begin())));
}

} // namespace kelsun
