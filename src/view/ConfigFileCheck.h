#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"
#include "view/ConfigFields.h"

#include <cstddef>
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
};

// What the key allows, in words ("a list index 0-6", "hex digits, exactly 6 bytes", ...).
std::string AllowedValues(const ConfigField& field);

// Whether the value fits its field: the page would show it unchanged and the device's register
// can hold it.
bool FitsField(const ConfigField& field, const GbkText& value);

// Every value of the file's keys in `sections` (and [Device]) that does not fit its field, in
// section and key order. Run before the first frame: one bad value refuses the whole file.
std::vector<FieldProblem> CheckConfigFile(const CConfigProfile& file,
                                          std::span<const ProfileSection> sections);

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
