#pragma once

#include "config/ProfileSection.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// The values of an INI text, read once, that a set of sections and keys asks for, found the way
// the Windows private-profile functions find them, with the value's bytes kept as they are (code
// page 936 texts stay undecoded):
// - section and key names match without regard to ASCII case, with blanks around them ignored;
// - only the first "[section]" of a name is searched, and within it the first matching key wins;
// - a value is the text after the first "=", with blanks at both ends removed and one pair of
//   matching surrounding quotes (" or ') stripped; a ";" inside a value is part of it;
// - lines starting with ";" and lines without "=" are skipped; CRLF and LF line ends both work,
//   and a UTF-8 byte order mark at the start of the text is skipped.
// Only the values asked for are kept, so the memory held is bounded by the text's size whatever
// the text holds besides.
class PrivateProfile {
public:
    // No text: every value is missing.
    PrivateProfile() = default;
    // Reads `text` once for the keys of `sections`; a value is later addressed by the positions
    // of its section in `sections` and of its key in that section's table.
    PrivateProfile(std::string_view text, std::span<const ProfileSectionKeys> sections);

    // The value, or nothing when the text holds no such section or key (or the positions are
    // beyond the tables).
    std::optional<std::string_view> Value(std::size_t section, std::size_t key) const;

private:
    // values_[section][key]
    std::vector<std::vector<std::optional<std::string>>> values_;
};

// The key names of the first section named `section` (found as PrivateProfile finds it), in file
// order, so that a reader of a section with open-ended keys can refuse the names it does not know
// rather than pass over a misspelt one.
std::vector<std::string> SectionKeyNames(std::string_view text, std::string_view section);

} // namespace kelsun
