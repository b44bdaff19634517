#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelsun {

// Dotted IPv4 text: exactly four fields of one to three decimal digits, each 0-255, first octet
// first. Anything else (a missing or empty field, a port after it, a blank, a fifth field) is no
// address: read leniently it would send an address nobody typed.
std::optional<std::array<std::uint8_t, 4>> IpAddressOctets(std::string_view text);

} // namespace kelsun
