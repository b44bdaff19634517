#pragma once

#include "common/GbkText.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// Conversions between code page 936 (device and file texts) and UTF-8 (messages, terminals,
// tables the user edits). Cp936Text's platform file does them with the system's converter:
// PosixCp936Text.cpp with iconv, Win32Cp936Text.cpp with the Windows code-page functions.

// Code-page-936 bytes as UTF-8; a byte that starts no valid character becomes '?'.
std::string Cp936ToUtf8(const GbkText& text);

// UTF-8 text as code-page-936 bytes; nothing when the text is no valid UTF-8 or holds a
// character the code page lacks (an emoji, most scripts other than Chinese and Latin), rather
// than a replacement that would reach a device as another text.
std::optional<GbkText> Utf8ToCp936(std::string_view utf8);

} // namespace kelsun
