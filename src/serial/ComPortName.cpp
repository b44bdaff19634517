#include "serial/ComPortName.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace kelsun {

std::optional<std::string> ComPortFromFriendlyName(std::string_view friendlyName) {
    std::string upper(friendlyName);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    constexpr std::string_view kOpening = "(COM";
    const std::size_t opening = upper.rfind(kOpening);
    if (opening == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = opening + kOpening.size();
    const std::size_t closing = upper.find(')', start);
    if (closing == std::string::npos) {
        return std::nullopt;
    }
    std::string_view inside = std::string_view(upper).substr(start, closing - start);
    inside.remove_prefix(std::min(inside.find_first_not_of(' '), inside.size()));
    if (!inside.empty() && inside.front() == '+') {
        inside.remove_prefix(1);
    }
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), number);
    if (error != std::errc() || number == 0) {
        return std::nullopt; // no digits, an overflow, or COM0
    }
    return "COM" + std::to_string(number);
}

std::string ComPortPath(std::string_view portName) {
    return "\\\\.\\" + std::string(portName);
}

} // namespace kelsun
