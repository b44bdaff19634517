#include "config/DecimalCode.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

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

// A number as its sign, the digits before the point and the digits after it.
struct DecimalParts {
    bool isNegative = false;
    std::string_view integer;
    std::string_view fraction;
};

// Only an optional sign, digits and at most one point, with at least one digit.
std::optional<DecimalParts> SplitDecimalText(std::string_view text) {
    DecimalParts parts;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        parts.isNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    parts.integer = text.substr(0, point);
    parts.fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), IsDigit);
    };
    if (!allDigits(parts.integer) || !allDigits(parts.fraction) ||
        parts.integer.size() + parts.fraction.size() == 0) {
        return std::nullopt;
    }
    return parts;
}

// Significant digits (leading zeros left out): more than 8191 has would not even fit the reading.
std::size_t SignificantDigits(std::string_view digits) {
    const std::size_t start = digits.find_first_not_of('0');
    return start == std::string_view::npos ? 0 : digits.size() - start;
}
} // namespace

DecimalEncoding EncodeDecimal(std::string_view text) {
    text = TrimAsciiBlanks(text);
    if (text.empty()) {
        return {};
    }
    const std::optional<DecimalParts> parts = SplitDecimalText(text);
    if (!parts) {
        return {0, DecimalFault::NotDecimal};
    }
    const std::string_view fraction = parts->fraction.substr(0, kMaxDecimalPlaces);
    const std::size_t places = fraction.size();
    if (SignificantDigits(parts->integer) > kMaxMagnitudeDigits) {
        return {0, DecimalFault::TooLarge};
    }
    // Both reads are now small and non-negative: at most 9999 and at most 999.
    const auto integer = static_cast<std::uint32_t>(ReadDecimalText(parts->integer));
    const auto decimals = static_cast<std::uint32_t>(ReadDecimalText(fraction));
    const std::uint32_t magnitude = integer * kPowersOfTen[places] + decimals;
    if (magnitude > kMaxDecimalMagnitude) {
        return {0, DecimalFault::TooLarge};
    }
    std::uint32_t code = (static_cast<std::uint32_t>(places) << kPlacesShift) | magnitude;
    if (parts->isNegative) {
        code |= kSignBit;
    }
    return {static_cast<std::uint16_t>(code), DecimalFault::None};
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
