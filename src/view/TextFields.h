#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// Small text rules the pages share when they turn field texts into register bytes.

// The last `count` characters of `text` with `count` zeros put in front, so that short hex
// texts read with leading zeros and of a longer one only its last digits count:
// ("1", 2) -> "01", ("1F3", 2) -> "F3", ("", 4) -> "0000".
std::string LastCharacters(std::string_view text, std::size_t count);

// The one-byte device address in a hex text: the last two characters, a shorter text read with
// leading zeros ("5" is 0x05, "1F3" 0xF3). Both pages that name a device read it so. Nothing for
// an empty text or one with a character that is no hex digit: no device has such an address.
std::optional<std::uint8_t> HexAddressByte(std::string_view text);

// A byte that starts a double-byte character of code page 936 and takes the byte after it along.
constexpr bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// The longest start of a code-page-936 text that fits in `maxBytes` bytes without cutting a
// double-byte character in two (a lead byte is 0x81..0xFE and takes the byte after it along;
// a lead byte at the very end has lost its second byte and is dropped).
std::string_view FitGbkText(std::string_view text, std::size_t maxBytes);

// Whether the bytes read as code-page-936 text a field can show and give back unchanged: no
// control characters, every lead byte followed by a trail byte (0x40..0xFE without 0x7F), and no
// byte above 0x7F outside such a pair.
bool IsPlainGbkText(std::string_view text);

// Whether the decimal reading of `text` (blanks, sign, digits up to the first other character)
// is a number above 65535, which a 16-bit field would only hold wrapped. Negative numbers and
// unreadable texts are not above it.
bool DecimalTextExceedsU16(std::string_view text);

// The decimal reading of a field that must hold a number from `min` to `max`: blanks, an optional
// sign and at least one digit, read up to the first other character ("12abc" is 12); an empty
// field is 0. Nothing when no digit follows (a lone "-") or the number is outside the range,
// however many digits it has: such a text must be refused, not wrapped.
std::optional<std::int32_t> DecimalTextInRange(std::string_view text, std::int32_t min,
                                               std::int32_t max);

// A zero-padded text field of a register (a key or attribute name): the bytes up to the first
// zero byte or the end of the field.
std::string_view FieldText(std::string_view field);

// FieldText of a register field held in bytes, from `offset` on.
template <std::size_t N>
std::string_view FieldText(const std::array<std::uint8_t, N>& bytes, std::size_t offset = 0) {
    return FieldText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, N - offset));
}

} // namespace kelsun
