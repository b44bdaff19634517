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
// 3. nothing left: std::nullopt, nothing is sent and nothing is shown;
// 4. an odd number of characters or a character that is no hex digit: std::nullopt, and
//    HexCommandRefusal says why (a made-up or dropped byte must not go on the line);
// 5. each pair of hex digits becomes a byte.
std::optional<std::vector<std::uint8_t>> HexCommandFrame(std::string_view commandText);

// Why the command box's text makes no frame, as the status line says it (UTF-8); empty when it
// makes one or holds nothing to send.
std::string_view HexCommandRefusal(std::string_view commandText);

} // namespace kelsun
