/*
 * Turns the command box's text into frame bytes, or into the reason it makes none; both functions
 * start from the same reduced text, so they agree on what counts.
 */
#include "monitor/HexCommand.h"

#include "common/HexText.h"

#include <string>

namespace kelsun {
namespace {

// The characters that make the frame: spaces removed, a description after ":" left out.
std::string CommandDigits(std::string_view commandText) {
    std::string text;
    text.reserve(commandText.size());
    for (const char c : commandText) {
        if (c != ' ') {
            text += c;
        }
    }
    // The search runs after the spaces are gone: " :01" has its colon at 0 and keeps it, while "01
    // 03: read" gives "0103".
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && colon > 0) {
        text.resize(colon);
    }
    return text;
}

} // namespace

std::optional<std::vector<std::uint8_t>> HexCommandFrame(std::string_view commandText) {
    const std::string text = CommandDigits(commandText);
    if (text.empty() || !HexCommandRefusal(commandText).empty()) {
        return std::nullopt;
    }
    // An odd length was refused above, so halving loses no digit: "0103" gives 2 bytes.
    std::vector<std::uint8_t> frame(text.size() / 2);
    HexTextToBytes(text, frame.data());
    return frame;
}

std::string_view HexCommandRefusal(std::string_view commandText) {
    const std::string text = CommandDigits(commandText);
    if (!IsHexText(text)) {
        return "发送内容只能输入十六进制数字0-9、A-F和空格，未发送";
    }
    if (text.size() % 2 != 0) {
        return "发送内容的十六进制数字个数为奇数：每个字节两位，未发送";
    }
    return {};
}

} // namespace kelsun
