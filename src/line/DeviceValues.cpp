/*
 * Turns a table row and the line's templates into the values one device gets. ValuesForDevice
 * first adds the row's values through AddTableValues, then fills each template, and puts every
 * candidate through ValueProblem with the device's firmware. Problems are collected along the way,
 * and a single one empties the values at the end. ValuesFileText writes the accepted values as the
 * text of a configuration file.
 */
#include "line/DeviceValues.h"

#include "config/ProfileValues.h"
#include "line/ValueKeys.h"
#include "line/ValueTemplateText.h"
#include "view/ConfigFields.h"

namespace kelsun {

namespace {

void AddTableValues(const ValueRow* row, const ValueTable& table, const DeviceIdentity& identity,
                    DeviceValuesResult& result) {
    // A table without a row for the device is a problem, while having no table at all is fine and
    // never gets here.
    if (row == nullptr) {
        const bool imei = table.keyKind == ValueKey::Imei;
        result.problems.push_back(table.name + " has no row for " +
                                  (imei ? "IMEI " : "serial number ") +
                                  QuotedValue(imei ? identity.imei : identity.serialNumber));
        return;
    }
    // Values and columns are paired by index below, so a row with 3 values for 4 columns is
    // refused before any of them is used.
    if (row->values.size() != table.columns.size()) {
        result.problems.push_back(table.name + " line " + std::to_string(row->line) +
                                  ": not a row of this table");
        return;
    }
    for (std::size_t i = 0; i < row->values.size(); ++i) {
        const ConfigKey& key = table.columns[i];
        const std::string problem = ValueProblem(key, row->values[i], identity.firmware);
        if (problem.empty()) {
            result.values.push_back({key, row->values[i]});
        } else {
            result.problems.push_back(
                table.name + " line " + std::to_string(row->line) + ", column " +
                std::string(ConfigKeyName(key.section, key.key)) + ": " + problem);
        }
    }
}

} // namespace

DeviceValuesResult ValuesForDevice(const ValueRow* row, const ValueTable* table,
                                   const ValueTemplates& templates, const DeviceIdentity& identity,
                                   std::optional<std::int64_t> counter) {
    DeviceValuesResult result;
    if (table != nullptr) {
        AddTableValues(row, *table, identity, result);
    }
    for (const ValueTemplate& valueTemplate : templates.templates) {
        const ParsedTemplate parsed = ParseTemplate(valueTemplate.text);
        FilledTemplate filled = FillTemplate(parsed.pieces, identity, counter);
        // A template that did not parse is still filled from the pieces it gave, so the parse
        // problem takes precedence over whatever the filling reports.
        std::string problem = !parsed.problem.empty() ? parsed.problem : filled.problem;
        if (problem.empty()) {
            // The finished text is checked, not the template, since its content depends on this
            // device and its counter.
            problem = ValueProblem(valueTemplate.key, filled.value, identity.firmware);
        }
        if (problem.empty()) {
            result.values.push_back({valueTemplate.key, std::move(filled.value)});
        } else {
            result.problems.push_back(TemplateName(valueTemplate) + ": " + problem);
        }
    }
    // Cleared only after the loops, so the caller gets the full list of problems: three good
    // values and one bad give no values and one problem.
    if (!result.problems.empty()) {
        result.values.clear(); // nothing of a device with a wrong value is written
    }
    return result;
}

std::string ValuesFileText(std::span<const DeviceValue> values) {
    ProfileValues file{ProfileSections()};
    for (const DeviceValue& value : values) {
        file.Set(value.key.section, value.key.key, value.value);
    }
    return file.Text();
}

} // namespace kelsun
