#include "common/AsciiText.h"
#include "common/Cp936Text.h"
#include "common/DecimalText.h"
#include "config/PrivateProfile.h"
#include "line/DeviceValues.h"
#include "line/ValueKeys.h"
#include "line/ValueTemplateText.h"
#include "view/ConfigFields.h"

#include <algorithm>
#include <charconv>

namespace kelsun {

namespace {

constexpr std::string_view kSection = "LineValues";
constexpr std::string_view kCounterStart = "Counter_Start";
constexpr std::string_view kCounterName = "Counter_Name";

// A device of the shape the line meets, to fill templates in with before any device is there.
const DeviceIdentity kSampleDevice{GbkText("861234567890123"), GbkText("12345678901234567890")};
constexpr std::string_view kSampleDescription =
    "with a 15-digit IMEI, a 20-character serial number and counter ";

// Every key name of every section, so that a key of the wrong kind is refused with its reason
// rather than passed over, and the counter's two settings.
std::vector<std::string_view> AcceptedNames() {
    std::vector<std::string_view> names;
    for (const ProfileSectionKeys& section : ProfileSections()) {
        names.insert(names.end(), section.keys.begin(), section.keys.end());
    }
    names.push_back(kCounterStart);
    names.push_back(kCounterName);
    return names;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading blank or plus sign and reports overflow. The end check refuses
    // "12a", and the test for a minus sign refuses "-0", which parses to 0 and is not below it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool ValueTemplates::UsesCounter() const {
    // The free function needs its namespace here, as the member of the same name hides it. Each
    // text is parsed anew on every call.
    return std::any_of(templates.begin(), templates.end(), [](const ValueTemplate& t) {
        return kelsun::UsesCounter(ParseTemplate(t.text).pieces);
    });
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the text, then the name it goes by.
ValueTemplatesRead ReadValueTemplates(std::string_view fileText, std::string_view fileName,
                                      std::span<const ProfileSection> sections,
                                      std::span<const ConfigKey> tableColumns,
                                      std::uint8_t firmware) {
    const std::vector<std::string_view> names = AcceptedNames();
    const ProfileSectionKeys section{kSection, names};
    const PrivateProfile profile(fileText, std::span(&section, 1));
    const std::string where = std::string(fileName) + " [" + std::string(kSection) + "] ";

    ValueTemplatesRead read;
    ValueTemplates& templates = read.templates;
    templates.counterName = std::string(fileName);
    const auto value = [&](std::string_view name) {
        return profile.Value(0, static_cast<std::size_t>(
                                    std::find(names.begin(), names.end(), name) - names.begin()));
    };
    if (const std::optional<std::string_view> start = value(kCounterStart)) {
        if (const std::optional<std::int64_t> number = WholeNumber(*start)) {
            templates.counterStart = *number;
        } else {
            read.problems.push_back(where + std::string(kCounterStart) + ": " +
                                    QuotedValue(GbkText(*start)) +
                                    " is not a whole number 0 or more");
        }
    }
    if (const std::optional<std::string_view> name = value(kCounterName); name && !name->empty()) {
        templates.counterName = Cp936ToUtf8(GbkText(*name));
    }

    // A misspelt key would otherwise leave every device with the file's own value.
    for (const std::string& key : SectionKeyNames(fileText, kSection)) {
        if (std::none_of(names.begin(), names.end(), [&key](std::string_view name) {
                return EqualsIgnoringAsciiCase(name, key);
            })) {
            read.problems.push_back(where + Cp936ToUtf8(GbkText(key)) + ": no profile key, " +
                                    std::string(kCounterStart) + " or " +
                                    std::string(kCounterName));
        }
    }

    const std::size_t profileKeyCount = names.size() - 2; // the counter's settings come last
    for (std::size_t i = 0; i < profileKeyCount; ++i) {
        const std::optional<std::string_view> text = profile.Value(0, i);
        if (!text) {
            continue;
        }
        const ValueKeyLookup lookup = FindValueKey(names[i], sections);
        if (!lookup.key) {
            read.problems.push_back(where + std::string(names[i]) + ": " + lookup.problem);
            continue;
        }
        const ValueTemplate valueTemplate{*lookup.key, GbkText(*text)};
        const std::string name = where + std::string(names[i]);
        if (std::find(tableColumns.begin(), tableColumns.end(), *lookup.key) !=
            tableColumns.end()) {
            read.problems.push_back(name + ": also a column of the value table; give it in one "
                                           "place");
            continue;
        }
        const ParsedTemplate parsed = ParseTemplate(valueTemplate.text);
        if (!parsed.problem.empty()) {
            read.problems.push_back(name + ": " + parsed.problem);
            continue;
        }
        // What can be checked before any device is there: the text itself, or the text filled
        // in for a device of the usual shape (the real one is checked again).
        const bool placeholders = HasPlaceholders(parsed.pieces);
        const FilledTemplate sample =
            FillTemplate(parsed.pieces, kSampleDevice, templates.counterStart);
        const std::string problem = ValueProblem(valueTemplate.key, sample.value, firmware);
        if (!problem.empty()) {
            std::string message = name;
            if (placeholders) {
                message = std::string(fileName);
                message += " " + TemplateName(valueTemplate) + ": does not fit a device: ";
                message += kSampleDescription;
                message += DecimalText(templates.counterStart) + ", ";
            } else {
                message += ": ";
            }
            read.problems.push_back(message + problem);
            continue;
        }
        templates.templates.push_back(valueTemplate);
    }
    return read;
}

} // namespace kelsun
