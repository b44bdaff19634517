#pragma once

#include "common/HexText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun::test {

// Frames in tests are written as hex text (blanks allowed between bytes) so that an expectation
// reads like the traffic log and a failure prints both sides as hex.
inline std::vector<std::uint8_t> Bytes(std::string_view hex) {
    std::string digits;
    for (const char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    bytes.resize(HexTextToBytes(digits, bytes.data()));
    return bytes;
}

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    return BytesToHexText(bytes);
}

} // namespace kelsun::test
