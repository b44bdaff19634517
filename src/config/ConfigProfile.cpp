#include "config/ConfigProfile.h"

#include "common/DecimalText.h"
#include "config/PrivateProfile.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kelsun {

namespace {
// The key name at that position, or nothing for a section or position outside the tables.
std::optional<std::string_view> KeyName(ProfileSection section, std::size_t keyPosition) {
    const auto sectionIndex = static_cast<std::size_t>(section);
    if (sectionIndex >= kProfileSections.size() ||
        keyPosition >= kProfileSections[sectionIndex].keys.size()) {
        return std::nullopt;
    }
    return kProfileSections[sectionIndex].keys[keyPosition];
}

std::string_view SectionName(ProfileSection section) {
    return kProfileSections[static_cast<std::size_t>(section)].name;
}

// Code page 936 lead bytes; the byte after one belongs to the same character.
bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

std::string_view CutWholeCharacters(std::string_view text, std::size_t maxLength) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = IsLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + width > maxLength) {
            break;
        }
        end += width;
    }
    return text.substr(0, end);
}
} // namespace

std::int32_t CConfigProfile::ReadInt(ProfileSection section, std::size_t keyPosition) const {
    const std::optional<std::string_view> key = KeyName(section, keyPosition);
    if (path_.empty() || !key) {
        return 0;
    }
    const std::optional<std::string> value =
        ReadPrivateProfileValue(path_, SectionName(section), *key);
    if (!value || value->empty()) {
        return kMissing;
    }
    return ReadDecimalText(*value);
}

// A key's position in its section and the longest text kept; a swap shows in the profile tests.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string CConfigProfile::ReadText(ProfileSection section, std::size_t keyPosition,
                                     std::size_t maxLength) const {
    const std::optional<std::string_view> key = KeyName(section, keyPosition);
    if (path_.empty() || !key) {
        return {};
    }
    const std::optional<std::string> value =
        ReadPrivateProfileValue(path_, SectionName(section), *key);
    if (!value) {
        return {};
    }
    return std::string(CutWholeCharacters(*value, std::min(maxLength, kMaxTextLength)));
}

} // namespace kelsun
