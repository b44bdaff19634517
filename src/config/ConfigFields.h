#pragma once

#include "config/ProfileSection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelsun {

// How a configuration-file key's value is written and what it may hold.
enum class FieldEncoding : std::uint8_t {
    ListIndex,  // decimal index of a list: 0 .. limit - 1
    Number,     // decimal number: minimum .. limit
    Ipv4,       // exactly four dot-separated decimal octets 0-255
    Text,       // code-page-936 text of at most `limit` bytes, no NUL; empty clears
    HexContent, // hex digits (even count) of at most `limit` bytes; empty clears
    HexBytes,   // hex digits (even count) of 1 .. `limit` bytes, or exactly `limit` when `exact`
    Check,      // 0 or 1; a present empty key clears the box
    HexFlag,    // 0 or 1
    DeviceId,   // exactly `limit` hex digits; empty leaves the device ID unwritten
    Info,       // [Device]: where the file came from, never written to a device
    StartUp,    // read at start-up only (default.ini), never written to a device
};

// One key of the configuration file and the values the device's register and the page take.
struct ConfigField {
    ProfileSection section;
    std::size_t key; // position in the section's key table (ProfileSection.h)
    FieldEncoding encoding;
    std::uint32_t limit = 0;   // list count, number maximum, or byte size
    std::uint32_t minimum = 0; // Number only
    bool exact = false;        // HexBytes only
};

// Every key of every section a configuration file holds, in section and key order.
std::span<const ConfigField> ConfigFields();

// The row of a key, or nothing for a key the table does not have (the [Tools] section).
std::optional<ConfigField> FindConfigField(ProfileSection section, std::size_t key);

// The key's name, as the file spells it.
std::string_view ConfigKeyName(ProfileSection section, std::size_t key);

} // namespace kelsun
