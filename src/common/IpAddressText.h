#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelsun {

// Dotted IPv4 text as an IP address control reads its four fields: a field's leading digits,
// above 255 taken as 255; an empty, missing or unreadable field is 0. First octet first.
std::array<std::uint8_t, 4> IpAddressOctets(std::string_view text);

} // namespace kelsun
