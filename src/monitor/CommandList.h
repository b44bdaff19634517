#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// The optional command list beside the executable, read once at start-up.
inline constexpr std::string_view kCommandListFileName = "cmdlist.txt";

// The command box holds at most this many items; a longer file is a mistake (or not a command
// list) and would only cost start-up time and memory (10^6 lines took 528 MiB).
inline constexpr std::size_t kMaxCommandListItems = 1000;
// The longest Modbus RTU frame: address, function, 252 data bytes and the CRC.
inline constexpr std::size_t kMaxCommandFrameBytes = 256;
// The longest line kept: the 256 bytes of the longest frame written as hex with a blank between
// them (3 x 256 - 1 = 767 characters), rounded up, leaves more than 250 bytes for a description.
inline constexpr std::size_t kMaxCommandLineBytes = 1024;

// The items of the command box from the contents of the command list file, and what was left out.
struct CommandList {
    // Every line kept becomes one item, whole and in file order, empty lines included: the hex
    // digits of a frame, optionally followed by ":" and a description (HexCommandFrame sends only
    // the part before the ":"). The bytes are kept as they are (code page 936 descriptions
    // included; no GBK lead or trail byte can be "\n" or "\r"), so the GUI converts each item
    // for display.
    std::vector<std::string> items;
    // Lines left out because they are longer than kMaxCommandLineBytes or their frame is longer
    // than kMaxCommandFrameBytes, and the 1-based line number of the first of them (0 if none).
    std::size_t tooLong = 0;
    std::size_t firstTooLongLine = 0;
    // Lines left out because kMaxCommandListItems items were already taken, and the line number
    // of the first of them.
    std::size_t beyondLimit = 0;
    std::size_t firstBeyondLimitLine = 0;
};

// Reads the command list file piece by piece, holding no more than one line of at most
// kMaxCommandLineBytes beside the items, however large the file. Lines end at "\n" or "\r\n"
// (a lone "\r" is text, also at the very end of the file); a last line without a line end is
// an item too, while a line end at the very end of the file adds no empty item.
class CommandListReader {
public:
    // The next bytes of the file; a line end may be split between two calls.
    void Feed(std::string_view bytes);
    // After the last Feed: the list.
    CommandList Finish();

private:
    void EndLine(bool byLineEnd);

    CommandList list_;
    std::string line_;           // the current line's first bytes, at most kMaxCommandLineBytes + 1
    std::size_t lineLength_ = 0; // the current line's whole length so far
    std::size_t lineNumber_ = 1;
};

// The whole file at once: Feed and Finish.
CommandList ParseCommandList(std::string_view fileBytes);

// The status line for the log (UTF-8) that tells what was left out of the list; empty when
// nothing was.
std::string CommandListStatus(const CommandList& list);

} // namespace kelsun
