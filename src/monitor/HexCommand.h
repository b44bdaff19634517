#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelsun {

// The frame that the send button makes from the text of the command box, byte for byte as it
// goes on the line (no check sum is added: a listed command carries its own CRC):
// 1. every space " " is removed (tabs and other characters stay);
// 2. when the first ":" stands after the first character, only the text before it counts (a
//    leading ":" is not a separator, so ":0103" keeps its colon);
// 3. fewer than two characters left: std::nullopt, nothing is sent and nothing is shown;
// 4. an odd last character is dropped ("0103 0" sends 01 03);
// 5. each pair of characters becomes a byte by HexTextToBytes, where every character that is no
//    hex digit counts as 32 ("G1" gives 0x01, "1G" gives 0x30).
std::optional<std::vector<std::uint8_t>> HexCommandFrame(std::string_view commandText);

} // namespace kelsun
