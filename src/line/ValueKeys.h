#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"
#include "view/ConfigFileCheck.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the per-device values of a table and of templates share: which keys they may set and how
// a value is checked against its key's field.
namespace kelsun {

// A profile key named by a table column or a template, or why it cannot be one.
struct ValueKeyLookup {
    std::optional<ConfigKey> key;
    std::string problem; // UTF-8, when there is no key
};

// The key of `name` (ASCII case ignored, as the configuration file reads it) among `sections`.
// Refused: names of no key of those sections, [Device] keys, start-up-only keys, and the MQTT
// password, which would otherwise end up in every device's record.
ValueKeyLookup FindValueKey(std::string_view name, std::span<const ProfileSection> sections);

// Why `value` cannot be written as the key's value, e.g. "\"12G45678\" is not exactly 8 hex
// digits, or empty", by the configuration file's check on a device with `firmware`; empty when
// it can.
std::string ValueProblem(const ConfigKey& key, const GbkText& value, std::uint8_t firmware);

// The value in quotes for a message (UTF-8).
std::string QuotedValue(const GbkText& value);

} // namespace kelsun
