#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelsun {

// The values of a configuration file by section and key (positions in the layout it is made
// with), as the pages give them, and the INI text that holds them. Values are code-page-936
// bytes. The text is what CConfigProfile reads back to the same values: sections and keys in
// layout order, "Key=Value" lines ending in CRLF, a blank line between sections, and a
// value that the reader would trim or unquote (blanks at either end, \v and \f among them, or
// matching quotes around it) written inside double quotes. Values are kept as set; the text
// leaves out line breaks, which no value can hold (UnstorableValues finds them first).
class ProfileValues {
public:
    explicit ProfileValues(ProfileLayout layout);

    // Keys beyond the section's table are ignored.
    void Set(ProfileSection section, std::size_t keyPosition, const GbkText& value);
    void SetInt(ProfileSection section, std::size_t keyPosition, std::int64_t value);
    void Erase(ProfileSection section, std::size_t keyPosition);
    // The value set for the key, or null.
    const GbkText* Get(ProfileSection section, std::size_t keyPosition) const;
    bool HasSection(ProfileSection section) const;

    // The INI text; sections without any value are left out.
    std::string Text() const;

private:
    ProfileLayout layout_;
    std::array<std::vector<std::optional<GbkText>>, kProfileSectionCount> values_;
};

} // namespace kelsun
