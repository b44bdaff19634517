#include "monitor/HexCommand.h"

#include "common/HexText.h"

#include <string>

namespace kelsun {

std::optional<std::vector<std::uint8_t>> HexCommandFrame(std::string_view commandText) {
    std::string text;
    text.reserve(commandText.size());
    for (const char c : commandText) {
        if (c != ' ') {
            text += c;
        }
    }
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && colon > 0) {
        text.resize(colon);
    }
    if (text.size() < 2) {
        return std::nullopt;
    }
    text.resize(text.size() - text.size() % 2);
    std::vector<std::uint8_t> frame(text.size() / 2);
    HexTextToBytes(text, frame.data());
    return frame;
}

} // namespace kelsun
