#pragma once

#include "config/ProfileSection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace kelsun {

// Read-only access to the start-up profile "default.ini": each read looks one key up in the file
// (see ReadPrivateProfileValue for the INI rules), so the accessor holds nothing but the path.
// Keys are addressed by section and position in that section's key table (ProfileSection.h).
class CConfigProfile {
public:
    static constexpr std::int32_t kMissing = -1;
    // Texts arrive as through a 100-character buffer: at most 99 bytes.
    static constexpr std::size_t kMaxTextLength = 99;

    CConfigProfile() = default;

    // Replaces the path of the INI file; an empty path turns every read into 0.
    void SetPath(std::string path) { path_ = std::move(path); }
    const std::string& GetPath() const { return path_; }

    // The key's value as decimal text (blanks and an optional sign first, digits up to the first
    // other character; hex is not read), kMissing when the file, section or key is absent or
    // the value is empty. 0, without touching the file, while the path is empty or for a key
    // position beyond the section's table.
    std::int32_t ReadInt(ProfileSection section, std::size_t keyPosition) const;

    // The key's value bytes (code page 936, not decoded), cut to maxLength bytes (at most
    // kMaxTextLength) without splitting a double-byte character; empty when the key is absent
    // or empty, while the path is empty, or for a key position beyond the section's table.
    std::string ReadText(ProfileSection section, std::size_t keyPosition,
                         std::size_t maxLength = kMaxTextLength) const;

private:
    std::string path_;
};

} // namespace kelsun
