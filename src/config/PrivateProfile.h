#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// Reads one value of an INI file the way the Windows private-profile functions do, keeping the
// value's bytes as they are (code page 936 texts stay undecoded):
// - section and key names match without regard to ASCII case, with blanks around them ignored;
// - only the first "[section]" of a name is searched, and within it the first matching key wins;
// - a value is the text after the first "=", with blanks at both ends removed and one pair of
//   matching surrounding quotes (" or ') stripped; a ";" inside a value is part of it;
// - lines starting with ";" and lines without "=" are skipped; CRLF and LF line ends both work,
//   and a UTF-8 byte order mark at the start of the file is skipped.
// Returns nothing when the file cannot be read or holds no such section or key.
std::optional<std::string> ReadPrivateProfileValue(const std::string& path,
                                                   std::string_view section, std::string_view key);

} // namespace kelsun
