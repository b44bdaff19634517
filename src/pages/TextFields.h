#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelsun {

// Small text rules the pages share when they turn field texts into register bytes.

// The last `count` characters of `text` with `count` zeros put in front, so that short hex
// texts read with leading zeros and of a longer one only its last digits count:
// ("1", 2) -> "01", ("1F3", 2) -> "F3", ("", 4) -> "0000".
std::string LastCharacters(std::string_view text, std::size_t count);

// The longest start of a code-page-936 text that fits in `maxBytes` bytes without cutting a
// double-byte character in two (a lead byte is 0x81..0xFE and takes the byte after it along;
// a lead byte at the very end has lost its second byte and is dropped).
std::string_view FitGbkText(std::string_view text, std::size_t maxBytes);

// Whether the decimal reading of `text` (blanks, sign, digits up to the first other character)
// is a number above 65535, which a 16-bit field would only hold wrapped. Negative numbers and
// unreadable texts are not above it.
bool DecimalTextExceedsU16(std::string_view text);

// A zero-padded text field of a register (a key or attribute name): the bytes up to the first
// zero byte or the end of the field.
std::string_view FieldText(std::string_view field);

} // namespace kelsun
