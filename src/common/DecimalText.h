#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelsun {

// Decimal text is read the forgiving way the device pages always have: leading white
// space skipped, an optional sign, then digits up to the first other character; nothing
// readable gives 0. The result is cut (modulo) to its destination's width.
std::int32_t ReadDecimalText(std::string_view text); // modulo 2^32
std::uint8_t DecimalTextToU8(std::string_view text);
std::uint16_t DecimalTextToU16(std::string_view text);

// Plain decimal: no leading zeros, a minus sign for negatives.
std::string DecimalText(std::int64_t value);

} // namespace kelsun
