#pragma once

#include <cstdint>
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

enum class DecimalFault {
    None,
    NotDecimal, // anything but digits, one point and a leading sign, or no digit at all
    TooLarge,   // the digits without the point exceed kMaxDecimalMagnitude, e.g. "1000.5"
};

struct DecimalEncoding {
    std::uint16_t code = 0; // meaningful only without a fault
    DecimalFault fault = DecimalFault::None;
};

// Text to DecimalCode. White space at both ends is ignored; an empty text is 0. Otherwise the
// text is an optional leading sign, digits and at most one point, with at least one digit:
// anything else has no code, since any reading of it would store a number the user did not write
// ("1.5x" is not 1.05). Digits beyond the third decimal place are cut off, not rounded. A value
// without code must be refused and the user told why.
DecimalEncoding EncodeDecimal(std::string_view text);

// DecimalCode to text: "-" when negative, the integer part, and for D > 0 a "." with exactly D
// fraction digits. EncodeDecimal of the result gives back `code`, for every code.
std::string DecodeDecimal(std::uint16_t code);

} // namespace kelsun
