/*
 * Pads, cuts and measures field texts byte by byte, converting nothing. The views returned here
 * point into the caller's text, so that text must outlive them.
 */
#include "pages/TextFields.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"

#include <algorithm>

namespace kelsun {

std::string LastCharacters(std::string_view text, std::size_t count) {
    std::string padded(count, '0');
    padded.append(text);
    // The padded text is never shorter than `count`, so the start cannot wrap: ("1F3", 2) pads to
    // "001F3" and cuts from 3.
    return padded.substr(padded.size() - count);
}

std::string_view FitGbkText(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        const std::size_t width = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
        if (end + width > maxBytes || end + width > text.size()) {
            break; // no room, or a lead byte whose second byte is missing
        }
        end += width;
    }
    return text.substr(0, end);
}

bool DecimalTextExceedsU16(std::string_view text) {
    text = TrimAsciiBlanks(text);
    if (!text.empty() && text.front() == '-') {
        return false;
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Leading zeros must not count as digits, or "0000012" would exceed five. A text of zeros
    // alone gives npos, which becomes an empty run at the end.
    const std::size_t start = std::min(text.find_first_not_of('0'), text.size());
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    constexpr std::size_t kMaxDigits = 5; // 65535
    // Few enough digits that the reading cannot wrap.
    return end - start > kMaxDigits || ReadDecimalText(text.substr(start, end - start)) > 0xFFFF;
}

std::string_view FieldText(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

} // namespace kelsun
