#pragma once

#include <algorithm>
#include <string_view>

namespace kelsun {

// Locale-independent helpers for code-page-936 byte strings. The C library's classification
// follows the process locale (a GUI sets it from the environment), where a byte such as 0xA0
// may count as a blank and would be cut out of a double-byte character; only ASCII counts here.

constexpr bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::string_view TrimAsciiBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr char ToAsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes of double-byte characters compare exactly.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ToAsciiLower(x) == ToAsciiLower(y); });
}

} // namespace kelsun
