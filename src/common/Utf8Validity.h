#pragma once

#include <string_view>

namespace kelsun {

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF. Text in code page 936 with any Chinese in it
// almost never is, which is how a file's encoding is told apart.
bool IsValidUtf8(std::string_view text);

} // namespace kelsun
