#pragma once

#include <QString>

#include <string_view>

namespace kelsun {

// The program's own texts (messages, captions, log lines, the Qt-free libraries' results) are
// UTF-8; this is how they reach the screen.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kelsun
