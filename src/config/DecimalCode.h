#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// DecimalCode: a signed decimal number with up to three decimal places in 16 bits, used for the
// scaling values and report limits of JSON templates.
//   bit 15      sign (1 negative)
//   bits 13-14  number of decimal places D (0-3)
//   bits 0-12   magnitude M, the digits without the point: the value is M / 10^D
// "-0" is a code of its own (0x8000, or 0xA000 etc. with places); it decodes to "-0" and encodes
// back to the same code.
inline constexpr std::uint16_t kMaxDecimalMagnitude = 0x1FFF; // 8191
inline constexpr unsigned kMaxDecimalPlaces = 3;

// Text to DecimalCode. White space at both ends is ignored. A sign anywhere but first, or more
// than one ".", makes the text invalid, which gives the code 0. Digits beyond the third decimal
// place are cut off, not rounded. Each part is read as decimal text (digits up to the first other
// character, so letters end a part and nothing readable counts as 0).
// Returns nothing when the magnitude (digits without the point) exceeds kMaxDecimalMagnitude,
// e.g. "1000.5": such a value has no code, and the caller must tell the user.
std::optional<std::uint16_t> EncodeDecimal(std::string_view text);

// DecimalCode to text: "-" when negative, the integer part, and for D > 0 a "." with exactly D
// fraction digits. EncodeDecimal of the result gives back `code`, for every code.
std::string DecodeDecimal(std::uint16_t code);

} // namespace kelsun
