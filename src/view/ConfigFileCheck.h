#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"
#include "view/ConfigFields.h"
#include "view/EntryRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelsun {

class CConfigProfile;
class ProfileValues;

// A key of a configuration file.
struct ConfigKey {
    ProfileSection section;
    std::size_t key;

    bool operator==(const ConfigKey&) const = default;
};

// A value of a configuration file that cannot be written or stored as it is.
struct FieldProblem {
    ConfigKey where;
    GbkText value;     // as the file holds it
    ConfigField field; // what the key allows
    // Set when the value fits the field but its page would refuse it or write other bytes.
    std::optional<EntryFault> entry;
};

// What the key allows, in words ("a list index 0-6", "hex digits, exactly 6 bytes", ...).
std::string AllowedValues(const ConfigField& field);

// What the problem's key allows: its field's values, or what its page writes.
std::string AllowedValues(const FieldProblem& problem);

// Whether the value fits its field: the page would show it unchanged and the device's register
// can hold it.
bool FitsField(const ConfigField& field, const GbkText& value);

// Every value of the file's keys in `sections` (and [Device]) that does not fit its field, or
// that its page, on a device with `firmware`, would refuse or not write back unchanged, in
// section and key order. Run before the first frame: one bad value refuses the whole file.
std::vector<FieldProblem> CheckConfigFile(const CConfigProfile& file,
                                          std::span<const ProfileSection> sections,
                                          std::uint8_t firmware);

// The problem of one value of the key, if it has one: CheckConfigFile's rule for a single value.
std::optional<FieldProblem> CheckValue(const ConfigField& field, const GbkText& value,
                                       std::uint8_t firmware);

// The keys the file holds that are never written to a device of `sections`: keys of other
// sections (the [Device] section aside) and start-up-only keys.
std::vector<ConfigKey> KeysOutside(const CConfigProfile& file,
                                   std::span<const ProfileSection> sections);

// Values a file cannot hold as they are: a NUL or a line break inside a value. Saving refuses
// them, naming the key, rather than store something that reads back otherwise.
std::vector<FieldProblem> UnstorableValues(const ProfileValues& values);

// "[Basic] Protocol_BaudRate=99", the value shown as the file holds it (the MQTT password's as
// asterisks).
GbkText KeyAndValue(const FieldProblem& problem);
// "[MQTT] Client_ID"
std::string KeyText(const ConfigKey& key);

} // namespace kelsun
