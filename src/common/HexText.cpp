#include "common/HexText.h"

#include "common/AsciiText.h"

#include <algorithm>

namespace kelsun {
namespace {

constexpr std::uint8_t kNonHexDigitValue = 32;

std::uint8_t DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return kNonHexDigitValue;
}

bool IsHexDigit(char c) {
    return DigitValue(c) != kNonHexDigitValue;
}

// Reads a piece of at most two characters as HexTextToAscii's contract (HexText.h) says: leading
// white space skipped, then hex digits up to the first other character. Unlike strtoul there is
// no sign and no "0x" prefix: "+A" and "-1" read as 0 (reading stops at the sign).
unsigned ReadHexPiece(std::string_view piece) {
    std::size_t pos = 0;
    while (pos < piece.size() && IsAsciiBlank(piece[pos])) {
        ++pos;
    }
    unsigned value = 0;
    for (; pos < piece.size() && IsHexDigit(piece[pos]); ++pos) {
        value = value * 16 + DigitValue(piece[pos]);
    }
    return value;
}

} // namespace

std::size_t HexTextToBytes(std::string_view text, std::uint8_t* output) {
    if (text.size() % 2 != 0) {
        return 0;
    }
    const std::size_t count = text.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned high = DigitValue(text[2 * i]);
        const unsigned low = DigitValue(text[2 * i + 1]);
        output[i] = static_cast<std::uint8_t>((16 * high + low) % 256);
    }
    return count;
}

bool IsHexText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsHexDigit);
}

std::string BytesToHexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

std::string AsciiToHexText(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        hex.push_back(code < 0x10 ? ' ' : kDigits[code >> 4]);
        hex.push_back(kDigits[code & 0x0F]);
    }
    return hex;
}

std::string HexTextToAscii(std::string_view text) {
    std::string result;
    result.reserve((text.size() + 1) / 2);
    for (std::size_t pos = 0; pos < text.size(); pos += 2) {
        result.push_back(static_cast<char>(ReadHexPiece(text.substr(pos, 2))));
    }
    return result;
}

} // namespace kelsun
