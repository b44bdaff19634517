#include "config/DecimalCode.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"

#include <array>
#include <cstddef>

namespace kelsun {

namespace {
constexpr std::uint16_t kSignBit = 0x8000;
constexpr unsigned kPlacesShift = 13;
constexpr std::uint16_t kPlacesMask = 0x3;
constexpr std::array<std::uint32_t, kMaxDecimalPlaces + 1> kPowersOfTen{1, 10, 100, 1000};
// 8191 has four digits: an integer part of more significant digits is out of range anyway.
constexpr std::size_t kMaxMagnitudeDigits = 4;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct DecimalShape {
    bool valid = true;
    bool isNegative = false;
    bool hasDot = false;
    std::size_t dotPosition = 0;
    std::size_t dotNumber = 0; // characters after the "."
};

DecimalShape CheckDecimalText(std::string_view text) {
    DecimalShape shape;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '+' || c == '-') {
            if (pos != 0) {
                shape.valid = false;
                return shape;
            }
            shape.isNegative = c == '-';
        } else if (c == '.') {
            if (shape.hasDot) {
                shape.valid = false;
                return shape;
            }
            shape.hasDot = true;
            shape.dotPosition = pos;
            shape.dotNumber = text.size() - pos - 1;
        }
    }
    return shape;
}

// ReadDecimalText wraps modulo 2^32, which would let a long number pass the magnitude check;
// so count the significant digits it would read (white space, sign and leading zeros skipped).
std::size_t SignificantDigits(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsAsciiBlank(text[pos])) {
        ++pos;
    }
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    while (pos < text.size() && text[pos] == '0') {
        ++pos;
    }
    std::size_t digits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        ++digits;
    }
    return digits;
}
} // namespace

std::optional<std::uint16_t> EncodeDecimal(std::string_view text) {
    text = TrimAsciiBlanks(text);
    const DecimalShape shape = CheckDecimalText(text);
    if (!shape.valid) {
        return 0;
    }
    // "5." has a point but no decimals: the whole text is the integer part and reads as 5.
    std::string_view intPart = shape.dotNumber == 0 ? text : text.substr(0, shape.dotPosition);
    if (shape.isNegative) {
        intPart.remove_prefix(1);
    }
    std::string_view decimalPart = text.substr(text.size() - shape.dotNumber);
    if (decimalPart.size() > kMaxDecimalPlaces) {
        decimalPart = decimalPart.substr(0, kMaxDecimalPlaces);
    }
    const std::size_t places = decimalPart.size();

    if (SignificantDigits(intPart) > kMaxMagnitudeDigits) {
        return std::nullopt;
    }
    // Both reads are now small and non-negative: at most 9999, and at most three characters
    // that contain no sign (a sign past the first character made the text invalid).
    const auto integer = static_cast<std::uint32_t>(ReadDecimalText(intPart));
    const auto fraction = static_cast<std::uint32_t>(ReadDecimalText(decimalPart));
    const std::uint32_t magnitude = integer * kPowersOfTen[places] + fraction;
    if (magnitude > kMaxDecimalMagnitude) {
        return std::nullopt;
    }
    std::uint32_t code = (static_cast<std::uint32_t>(places) << kPlacesShift) | magnitude;
    if (shape.isNegative) {
        code |= kSignBit;
    }
    return static_cast<std::uint16_t>(code);
}

std::string DecodeDecimal(std::uint16_t code) {
    const unsigned places = (code >> kPlacesShift) & kPlacesMask;
    const std::uint32_t magnitude = code & kMaxDecimalMagnitude;
    std::string text = (code & kSignBit) != 0 ? "-" : "";
    text += DecimalText(magnitude / kPowersOfTen[places]);
    if (places > 0) {
        const std::string fraction = DecimalText(magnitude % kPowersOfTen[places]);
        text += '.';
        text.append(places - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

} // namespace kelsun
