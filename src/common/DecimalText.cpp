/*
 * Reads a leading decimal number without ever reporting an error, and the narrower readers keep
 * only the low bits of that 32-bit result.
 */
#include "common/DecimalText.h"

#include "common/AsciiText.h"

namespace kelsun {

std::int32_t ReadDecimalText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsAsciiBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Unsigned arithmetic wraps, which is exactly the "cut to width" the callers want.
    std::uint32_t value = 0;
    // Stops at the first non-digit, so "12ab" gives 12, and empty text or a lone sign gives 0.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10U + static_cast<std::uint32_t>(text[pos] - '0');
    }
    if (negative) {
        // Negating while unsigned avoids signed overflow, even for "-2147483648".
        value = 0U - value;
    }
    return static_cast<std::int32_t>(value);
}

std::uint8_t DecimalTextToU8(std::string_view text) {
    // Keeps the low eight bits: "300" gives 44, "-1" gives 255.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(ReadDecimalText(text)));
}

std::uint16_t DecimalTextToU16(std::string_view text) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(ReadDecimalText(text)));
}

std::string DecimalText(std::int64_t value) {
    return std::to_string(value);
}

} // namespace kelsun
