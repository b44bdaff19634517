#include "line/ValueKeys.h"

#include "common/AsciiText.h"
#include "common/Cp936Text.h"
#include "view/ConfigFields.h"
#include "view/SecretValue.h"

#include <algorithm>

namespace kelsun {

namespace {

constexpr ConfigKey kMqttPassword{ProfileSection::MQTT, kMqttPasswordKey};

std::optional<ConfigKey> KeyNamed(std::string_view name) {
    const ProfileLayout sections = ProfileSections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& keys = sections[s].keys;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (EqualsIgnoringAsciiCase(keys[k], name)) {
                return ConfigKey{static_cast<ProfileSection>(s), k};
            }
        }
    }
    return std::nullopt;
}

// A line break or NUL cannot stand in a configuration file's value.
bool IsStorable(std::string_view value) {
    // The explicit length keeps the leading NUL in the set; built from the literal alone, the view
    // would be empty and every value would pass.
    return value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

} // namespace

ValueKeyLookup FindValueKey(std::string_view name, std::span<const ProfileSection> sections) {
    const std::optional<ConfigKey> key = KeyNamed(name);
    // A name that matched nothing leaves the optional empty, which equals no key, so it falls
    // through to the general refusal below.
    if (key == kMqttPassword) {
        return {std::nullopt, "the MQTT password is never kept in a device's record: set it in "
                              "the configuration file"};
    }
    if (key && key->section == ProfileSection::Device) {
        return {std::nullopt, "[Device] says where a configuration file came from and is never "
                              "written to a device"};
    }
    const std::optional<ConfigField> field =
        key ? FindConfigField(key->section, key->key) : std::nullopt;
    if (!field || std::find(sections.begin(), sections.end(), key->section) == sections.end()) {
        return {std::nullopt, "no key of this model's configuration file"};
    }
    if (field->encoding == FieldEncoding::StartUp) {
        return {std::nullopt, "read at start-up only, never written to a device"};
    }
    return {key, {}};
}

std::string ValueProblem(const ConfigKey& key, const GbkText& value, std::uint8_t firmware) {
    if (!IsStorable(value.Bytes())) {
        // Not shown: the line break would cut the message in two.
        return "a line break or NUL, which a configuration file cannot hold";
    }
    const std::optional<ConfigField> field = FindConfigField(key.section, key.key);
    if (!field) {
        return {};
    }
    if (const std::optional<FieldProblem> problem = CheckValue(*field, value, firmware)) {
        return QuotedValue(ShownValue(key, value)) + " is not " + AllowedValues(*problem);
    }
    return {};
}

std::string QuotedValue(const GbkText& value) {
    return "\"" + Cp936ToUtf8(value) + "\"";
}

} // namespace kelsun
