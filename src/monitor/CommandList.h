#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// The optional command list beside the executable, read once at start-up.
inline constexpr std::string_view kCommandListFileName = "cmdlist.txt";

// The items of the command box from the contents of the command list file. Every line becomes
// one item, whole and in file order, empty lines included: the hex digits of a frame, optionally
// followed by ":" and a description (HexCommandFrame sends only the part before the ":").
// Lines end at "\n" or "\r\n"; a last line without a line end is an item too, while a line end
// at the very end of the file adds no empty item. The bytes are kept as they are (code page 936
// descriptions included; no GBK lead or trail byte can be "\n" or "\r"), so the GUI converts
// each item for display.
std::vector<std::string> ParseCommandList(std::string_view fileBytes);

} // namespace kelsun
