#pragma once

#include "common/GbkText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// A zero-terminated text (code-page-936 bytes) of at most kMaxTextLength bytes, as the MQTT text
// registers carry it. Invariant: the slot always holds a zero byte, so Text() ends inside it.
class TextSlot {
public:
    static constexpr std::size_t kSize = 129;
    static constexpr std::size_t kMaxTextLength = kSize - 1;

    // Takes `bytes` as received: looks for a zero byte among the first n bytes, with n the buffer
    // length modulo 256 (the device counts lengths in one byte). When one is found, the text and
    // its terminator are copied into the slot. Without a terminator, or when the text would not
    // fit the slot, the slot is left unchanged and false is returned.
    bool Assign(std::span<const std::uint8_t> bytes);

    // The bytes up to the terminator.
    GbkText Text() const;

    bool operator==(const TextSlot&) const = default;

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

} // namespace kelsun
