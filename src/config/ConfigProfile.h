#pragma once

#include "common/GbkText.h"
#include "config/PrivateProfile.h"
#include "config/ProfileSection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelsun {

// How setting the profile's path went.
enum class ProfileLoad : std::uint8_t {
    Loaded,   // the file was read (it may still lack any key)
    Missing,  // no file could be read there: every key is missing
    TooLarge, // the file is larger than CConfigProfile::kMaxFileBytes and was not read
};

// Read-only access to the start-up profile "default.ini": the file is read once, when its path is
// set, into a parsed form holding the values of the keys the program reads (see PrivateProfile for
// the INI rules); later reads look them up there and never touch the file again. Keys are
// addressed by section and position in that section's key list of the layout it is made with.
class CConfigProfile {
public:
    static constexpr std::int32_t kMissing = -1;
    // Start-up texts arrive as through a 100-character buffer: at most 99 bytes.
    static constexpr std::size_t kMaxTextLength = 99;
    // A full profile is a few KiB; one past this bound is no profile, and reading it would only
    // hold up the start (a 50 MB file took seconds) and the memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1024} * 1024;

    // A saved configuration file holds texts up to what a device's text fields take.
    static constexpr std::size_t kConfigFileTextLength = 1024;

    explicit CConfigProfile(ProfileLayout layout) : layout_(layout) {}

    // Reads the file as a saved configuration rather than the start-up profile: texts up to
    // kConfigFileTextLength bytes, and a key that is present with an empty value (or -1 for a
    // list) clears its field instead of leaving it. Call before SetPath or SetContents.
    void UseConfigFileRules();
    std::size_t TextLimit() const { return textLimit_; }
    bool EmptyValuesClear() const { return emptyValuesClear_; }
    // Whether the file has the key, with any value.
    bool Contains(ProfileSection section, std::size_t keyPosition) const;

    // Replaces the path of the INI file and reads the file once. An empty path turns every read
    // into 0; a file that cannot be read, or one larger than kMaxFileBytes, reads as missing.
    ProfileLoad SetPath(std::string path);
    // As SetPath, and gives the bytes read in `text` (empty unless Loaded): whoever also hashes
    // or searches the file works on exactly the bytes that were parsed.
    ProfileLoad SetPath(std::string path, std::string& text);
    const std::string& GetPath() const { return path_; }
    // Takes `text` as the file at `path` without reading it: a file made in memory, with the
    // path only to name it.
    void SetPathAndContents(std::string path, std::string_view text);
    // Takes `text` as the contents of the file at the path, as SetPath does with what it reads
    // (the path stays, so while it is empty every read still gives 0).
    void SetContents(std::string_view text);

    // The key's value as decimal text (blanks and an optional sign first, digits up to the first
    // other character; hex is not read), kMissing when the file, section or key is absent or
    // the value is empty. 0 while the path is empty or for a key position beyond the section's
    // table.
    std::int32_t ReadInt(ProfileSection section, std::size_t keyPosition) const;

    // The key's value as the file holds it (not decoded), cut to maxLength bytes (at most
    // TextLimit()) without splitting a double-byte character; empty when the key is absent
    // or empty, while the path is empty, or for a key position beyond the section's table.
    GbkText ReadText(ProfileSection section, std::size_t keyPosition,
                     std::size_t maxLength = kMaxTextLength) const;

private:
    ProfileLayout layout_;
    std::string path_;
    PrivateProfile values_;
    std::size_t textLimit_ = kMaxTextLength;
    bool emptyValuesClear_ = false;
};

} // namespace kelsun
