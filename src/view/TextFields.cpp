/*
 * Text rules for fields that end up as register bytes: padding and reading hex, cutting and
 * checking code-page-936 text, and reading decimals with a range check. The functions keep no
 * state. FitGbkText and FieldText return views into the caller's bytes, which must outlive the
 * result.
 */
#include "view/TextFields.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"
#include "common/HexText.h"

#include <algorithm>

namespace kelsun {

std::string LastCharacters(std::string_view text, std::size_t count) {
    // With `count` zeros in front the string is never shorter than `count`, so the subtraction
    // below cannot wrap, even for an empty text.
    std::string padded(count, '0');
    padded.append(text);
    return padded.substr(padded.size() - count);
}

std::optional<std::uint8_t> HexAddressByte(std::string_view text) {
    // Empty needs its own test, because the padding below would turn it into "00", a valid-looking
    // address 0.
    if (text.empty() || !IsHexText(text)) {
        return std::nullopt;
    }
    std::uint8_t address = 0;
    // Cutting to two digits first makes the conversion write one byte, all that `address` can
    // hold.
    HexTextToBytes(LastCharacters(text, 2), &address);
    return address;
}

std::string_view FitGbkText(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = IsGbkLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        // With a limit of 10 and nine bytes taken, a double-byte character would end at 11, so the
        // text stops at nine.
        if (end + width > maxBytes || end + width > text.size()) {
            break; // no room, or a lead byte whose second byte is missing
        }
        end += width;
    }
    return text.substr(0, end);
}

bool IsPlainGbkText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // 0x80 and 0xFF lie just outside the lead byte range, so they cannot start a pair either.
        if (byte < 0x20 || byte == 0x7F || byte == 0x80 || byte == 0xFF) {
            return false;
        }
        if (IsGbkLeadByte(byte)) {
            if (i + 1 >= text.size()) {
                return false;
            }
            // Steps over the trail byte, so that the loop does not judge it as a character of its
            // own; 0x80 is refused alone but allowed here.
            const auto trail = static_cast<unsigned char>(text[++i]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
                return false;
            }
        }
    }
    return true;
}

bool DecimalTextExceedsU16(std::string_view text) {
    text = TrimAsciiBlanks(text);
    if (!text.empty() && text.front() == '-') {
        return false;
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Leading zeros must not count towards the digit limit: "0000012" is 12. With nothing but
    // zeros the search finds no position, and min turns that into the end of the text.
    const std::size_t start = std::min(text.find_first_not_of('0'), text.size());
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    constexpr std::size_t kMaxDigits = 5; // 65535
    // Few enough digits that the reading cannot wrap.
    return end - start > kMaxDigits || ReadDecimalText(text.substr(start, end - start)) > 0xFFFF;
}

std::optional<std::int32_t> DecimalTextInRange(std::string_view text, std::int32_t min,
                                               std::int32_t max) {
    const auto inRange = [min, max](std::int32_t value) -> std::optional<std::int32_t> {
        return value >= min && value <= max ? std::optional(value) : std::nullopt;
    };
    text = TrimAsciiBlanks(text);
    if (text.empty()) {
        // The implied 0 must still lie in the range, so a field with a minimum of 1 refuses an
        // empty text.
        return inRange(0);
    }
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') {
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Zeros count as digits here, so "-0" passes and reads as 0.
    if (digits == 0) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(0, digits);
    const std::size_t start = std::min(number.find_first_not_of('0'), number.size());
    constexpr std::size_t kMaxDigits = 9; // read without wrapping; the range is narrower anyway
    if (number.size() - start > kMaxDigits) {
        return std::nullopt;
    }
    const std::int32_t magnitude = ReadDecimalText(number.substr(start));
    // At most nine digits remain, so neither the magnitude nor its negation can overflow 32 bits.
    return inRange(negative ? -magnitude : magnitude);
}

std::string_view FieldText(std::string_view field) {
    // Without a zero byte, find gives npos and substr takes the whole field.
    return field.substr(0, field.find('\0'));
}

} // namespace kelsun
