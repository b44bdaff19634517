#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 at the edge of the Windows API: every text of the program is
// UTF-8, the system's wide-character calls take and give UTF-16.
namespace kelsun::win32 {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace kelsun::win32
