#pragma once

#include "common/DecimalText.h"
#include "common/GbkText.h"
#include "common/HexText.h"

#include <cstdint>
#include <span>

namespace kelsun {

// Numbers and hex as a page shows them. Their digits are ASCII, which GBK holds byte for byte,
// so the decimal and hex texts go onto a page as they are.
inline GbkText DecimalGbkText(std::int64_t value) {
    return GbkText(DecimalText(value));
}

inline GbkText HexGbkText(std::span<const std::uint8_t> bytes) {
    return GbkText(BytesToHexText(bytes));
}

} // namespace kelsun
