/*
 * Parses strict dotted IPv4 text by taking one field at a time off the front, each checked by
 * ReadOctet.
 */
#include "common/IpAddressText.h"

namespace kelsun {
namespace {

constexpr int kOctetMax = 255;
constexpr std::size_t kOctetDigitsMax = 3;

std::optional<std::uint8_t> ReadOctet(std::string_view field) {
    // At most three digits also keeps value at 999 or below, so the sum cannot overflow.
    if (field.empty() || field.size() > kOctetDigitsMax) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > kOctetMax) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> IpAddressOctets(std::string_view text) {
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const bool last = i + 1 == octets.size();
        const std::size_t dot = text.find('.');
        // A dot must follow each field but the last: "1.2.3" fails at i = 2, "1.2.3.4.5" at i = 3.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::optional<std::uint8_t> octet = ReadOctet(text.substr(0, dot));
        if (!octet) {
            return std::nullopt;
        }
        octets[i] = *octet;
        text.remove_prefix(last ? text.size() : dot + 1);
    }
    return octets;
}

} // namespace kelsun
