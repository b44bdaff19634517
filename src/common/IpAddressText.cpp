#include "common/IpAddressText.h"

#include <algorithm>

namespace kelsun {
namespace {

constexpr int kOctetMax = 255;

// A field's leading decimal digits, at most kOctetMax.
std::uint8_t ReadOctet(std::string_view field) {
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min(kOctetMax, value * 10 + (c - '0'));
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::array<std::uint8_t, 4> IpAddressOctets(std::string_view text) {
    std::array<std::uint8_t, 4> octets{};
    for (std::uint8_t& octet : octets) {
        const std::size_t dot = text.find('.');
        octet = ReadOctet(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return octets;
}

} // namespace kelsun
