#include "config/ConfigProfile.h"

#include "common/DecimalText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>

namespace kelsun {

namespace {
// Whether the layout has that section and key position.
bool InLayout(ProfileLayout layout, ProfileSection section, std::size_t keyPosition) {
    const auto sectionIndex = static_cast<std::size_t>(section);
    return sectionIndex < layout.size() && keyPosition < layout[sectionIndex].keys.size();
}

// The file's bytes, or nothing when it cannot be read; reading stops one byte past `limit`.
std::optional<std::string> ReadFileUpTo(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    constexpr std::size_t kChunk = std::size_t{64} * 1024;
    // The one byte past the limit is what lets SetPath see that a file is too large. At a limit of
    // 1048576, sixteen full chunks reach it and a seventeenth round asks for a single byte.
    while (bytes.size() <= limit && file) {
        const std::size_t had = bytes.size();
        bytes.resize(had + std::min(kChunk, limit + 1 - had));
        file.read(bytes.data() + had, static_cast<std::streamsize>(bytes.size() - had));
        // Drops the part of the chunk that was not filled; a short read also ends the loop through
        // the stream's state.
        bytes.resize(had + static_cast<std::size_t>(file.gcount()));
    }
    return bytes;
}

// Code page 936 lead bytes; the byte after one belongs to the same character.
bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Walks from the start, since a second byte can look like a lead byte and stepping back from the
// cut would misjudge it. Two double-byte characters cut to 3 bytes keep 2.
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

ProfileLoad CConfigProfile::SetPath(std::string path) {
    std::string text;
    return SetPath(std::move(path), text);
}

ProfileLoad CConfigProfile::SetPath(std::string path, std::string& text) {
    path_ = std::move(path);
    // Cleared before reading, so a failed load leaves no values of the previous file behind.
    values_ = PrivateProfile();
    text.clear();
    if (path_.empty()) {
        return ProfileLoad::Missing;
    }
    std::optional<std::string> bytes = ReadFileUpTo(path_, kMaxFileBytes);
    if (!bytes) {
        return ProfileLoad::Missing;
    }
    if (bytes->size() > kMaxFileBytes) {
        return ProfileLoad::TooLarge;
    }
    // Parsed before the move below takes the bytes away.
    SetContents(*bytes);
    text = std::move(*bytes);
    return ProfileLoad::Loaded;
}

void CConfigProfile::SetPathAndContents(std::string path, std::string_view text) {
    path_ = std::move(path);
    SetContents(text);
}

void CConfigProfile::SetContents(std::string_view text) {
    values_ = PrivateProfile(text, layout_);
}

void CConfigProfile::UseConfigFileRules() {
    textLimit_ = kConfigFileTextLength;
    emptyValuesClear_ = true;
}

bool CConfigProfile::Contains(ProfileSection section, std::size_t keyPosition) const {
    return !path_.empty() && InLayout(layout_, section, keyPosition) &&
           values_.Value(static_cast<std::size_t>(section), keyPosition).has_value();
}

std::int32_t CConfigProfile::ReadInt(ProfileSection section, std::size_t keyPosition) const {
    if (path_.empty() || !InLayout(layout_, section, keyPosition)) {
        return 0;
    }
    const std::optional<std::string_view> value =
        values_.Value(static_cast<std::size_t>(section), keyPosition);
    if (!value || value->empty()) {
        return kMissing;
    }
    return ReadDecimalText(*value);
}

// A key's position in its section and the longest text kept; a swap shows in the profile tests.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
GbkText CConfigProfile::ReadText(ProfileSection section, std::size_t keyPosition,
                                 std::size_t maxLength) const {
    if (path_.empty() || !InLayout(layout_, section, keyPosition)) {
        return {};
    }
    const std::optional<std::string_view> value =
        values_.Value(static_cast<std::size_t>(section), keyPosition);
    if (!value) {
        return {};
    }
    return GbkText(CutWholeCharacters(*value, std::min(maxLength, textLimit_)));
}

} // namespace kelsun
