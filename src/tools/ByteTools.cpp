/*
 * Offers independent helpers for checksums, hex text and a device number's check digit; they share
 * no state.
 */
#include "tools/ByteTools.h"

#include "common/DecimalText.h"
#include "common/HexText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelsun {

std::uint8_t NegatedByteSum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) {
        sum += byte;
    }
    // Bytes 01 and 02 give 0xFD; a sum of 0 gives 0x100, which the cast turns into 0.
    return static_cast<std::uint8_t>(0x100U - (sum & 0xFFU));
}

std::optional<std::uint8_t> HexPairByte(std::string_view text) {
    if (text.size() < 2) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 1> byte{};
    // Characters after the first pair are ignored.
    HexTextToBytes(text.substr(0, 2), byte.data());
    return byte[0];
}

std::string GroupHexPairs(std::string_view text) {
    std::string grouped;
    grouped.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        grouped.push_back(text[i]);
        // The second condition avoids a trailing blank: "0102" becomes "01 02", and "010" becomes
        // "01 0".
        if (i % 2 == 1 && i + 1 < text.size()) {
            grouped.push_back(' ');
        }
    }
    return grouped;
}

bool IsHexDigits(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               // isxdigit is undefined for negative values, which a plain char may hold, hence the
               // cast.
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string RemoveBlanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') {
            kept.push_back(c);
        }
    }
    return kept;
}

std::optional<int> DeviceNumberCheckDigit(std::string_view text) {
    constexpr std::size_t kDigits = 7;
    if (text.size() != kDigits) {
        return std::nullopt;
    }
    unsigned sum = 1;
    for (std::size_t i = 0; i < kDigits; ++i) {
        // The decimal value of the one-character text: "7" gives 7, anything else 0.
        sum += static_cast<unsigned>(ReadDecimalText(text.substr(i, 1)));
    }
    const unsigned s = sum % 256;
    // Adds the tens and units of the sum and keeps the last digit: "1234567" gives 1 + 28 = 29,
    // then 9 + 2 = 11, so 1. Seven digits reach at most 64.
    return static_cast<int>((s % 10 + s / 10) % 10);
}

} // namespace kelsun
