/*
 * Turns what a run found into what kelsun-cli prints: tab-separated lines, or JSON for --json.
 * Device texts go through Cp936ToUtf8 as a report or a difference row is built, so what reaches
 * the stream is already UTF-8. PrintResult and PrintUsageError both start from ResultBase, which
 * gives refused and finished runs the same basic keys, and end in PrintJson. The functions keep no
 * state between calls; InterruptedSummary only reads the result gathered so far.
 */
#include "cli/CliOutput.h"

#include "cli/CliFailures.h"
#include "cli/CliOptions.h"
#include "cli/CliPlatform.h"
#include "cli/ExitCode.h"
#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/DeviceState.h"
#include "models/ModelTable.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"
#include "view/SecretValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <ostream>

namespace kelsun {

namespace {

std::string Text(const PageAccess& panel, int control) {
    return Cp936ToUtf8(panel.Text(control));
}

// Only the MQTT page has a field of this name.
bool IsSecret(const ConfigDifference& difference) {
    // The match is on the field name alone, whatever the page, so renaming the field in the
    // comparison would let its values through unmasked.
    return difference.field == "Password";
}

// A side of a difference as shown: masked when secret, UTF-8 otherwise.
std::string Shown(const ConfigDifference& difference, const GbkText& value) {
    // Both sides of a secret get the same mask, so such a row shows two equal cells; that the row
    // exists is what tells the values differ.
    return IsSecret(difference) ? std::string(kMaskedValue) : Cp936ToUtf8(value);
}

} // namespace

void PrintJson(std::ostream& out, const nlohmann::json& value) {
    out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

std::string_view ModelName(DeviceType deviceType) {
    return ModelOf(deviceType).name;
}

std::string SerialNumberOf(const DeviceState& device) {
    return Cp936ToUtf8(TrimmedSerialNumber(device.Identity()));
}

std::string DeviceIdOf(const DeviceConfig& record) {
    return BytesToHexText(record.GetDevice_ID());
}

IdentityReport IdentityReportOf(std::string port, const DeviceState& device,
                                const PageAccess& panel) {
    const FoundIdentity identity = device.Identity();
    // The values are matched to IdentityReport's members by position. Most are strings, so two of
    // them swapped here or in the struct would still compile and print under the wrong names.
    return {std::move(port),
            device.deviceType,
            Text(panel, MainControl::StatusText),
            Cp936ToUtf8(identity.firmware),
            Cp936ToUtf8(identity.imei),
            Cp936ToUtf8(identity.serialNumber),
            Cp936ToUtf8(identity.imsi),
            Cp936ToUtf8(identity.iccid),
            Text(panel, MainControl::SignalEdit),
            Text(panel, MainControl::TemperatureEdit),
            Text(panel, MainControl::HumidityEdit),
            device.record.GetModbus_Slave_Address(),
            DeviceIdOf(device.record)};
}

void PrintPorts(std::ostream& out, const std::vector<PortEntry>& ports) {
    for (const PortEntry& port : ports) {
        out << port.path << "\t" << port.name << "\n";
    }
}

nlohmann::json PortsJson(const std::vector<PortEntry>& ports) {
    // Made an array explicitly, so that no ports prints as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const PortEntry& port : ports) {
        list.push_back({{"name", port.name}, {"path", port.path}});
    }
    return list;
}

namespace {

// The identity's texts, in the order identify prints them.
std::array<std::pair<std::string_view, const std::string*>, 10>
IdentityFields(const IdentityReport& identity) {
    // The entries point into the report and copy nothing, so the array must not outlive it; both
    // callers finish their loop while the report is alive. A new entry also needs the array size
    // in the return type raised.
    return {{
        {"product", &identity.product},
        {"firmware", &identity.firmware},
        {"imei", &identity.imei},
        {"serialNumber", &identity.serialNumber},
        {"imsi", &identity.imsi},
        {"iccid", &identity.iccid},
        {"signal", &identity.signal},
        {"temperature", &identity.temperature},
        {"humidity", &identity.humidity},
        {"port", &identity.port},
    }};
}

} // namespace

nlohmann::json IdentityJson(const IdentityReport& identity) {
    nlohmann::json object = {{"model", ModelName(identity.deviceType)},
                             {"deviceType", ProductCodeOf(identity.deviceType)},
                             {"slaveAddress", identity.slaveAddress},
                             {"deviceId", identity.deviceId}};
    // Empty texts are kept as "", unlike in PrintIdentity, so that a reader of the JSON finds
    // every key. The object sorts its keys by name, so the order of the table does not show here.
    for (const auto& [name, value] : IdentityFields(identity)) {
        object[std::string(name)] = *value;
    }
    return object;
}

void PrintIdentity(std::ostream& out, const IdentityReport& identity) {
    out << "model\t" << ModelName(identity.deviceType) << "\n";
    out << "slaveAddress\t" << identity.slaveAddress << "\n";
    out << "deviceId\t" << identity.deviceId << "\n";
    for (const auto& [name, value] : IdentityFields(identity)) {
        // An empty text gives no line at all: with no iccid, the imsi line is followed directly by
        // signal. Lines must therefore be found by name, not by position.
        if (!value->empty()) {
            out << name << "\t" << *value << "\n";
        }
    }
}

nlohmann::json DifferencesJson(const std::vector<ConfigDifference>& differences) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ConfigDifference& difference : differences) {
        // The side called onScreen is the one given out as "file", here and in PrintDifferences;
        // the two must keep the same mapping.
        rows.push_back({{"page", difference.page},
                        {"key", difference.field},
                        {"file", Shown(difference, difference.onScreen)},
                        {"device", Shown(difference, difference.inDevice)}});
    }
    return rows;
}

void PrintDifferences(std::ostream& out, const std::vector<ConfigDifference>& differences) {
    if (differences.empty()) {
        // The header row is left out too, so this is the whole output when nothing differs.
        out << "no differences\n";
        return;
    }
    out << "page\tkey\tfile\tdevice\n";
    for (const ConfigDifference& difference : differences) {
        out << difference.page << "\t" << difference.field << "\t"
            << Shown(difference, difference.onScreen) << "\t"
            << Shown(difference, difference.inDevice) << "\n";
    }
}

namespace {

// Holds every basic key from the start, so a value that was never learned shows as null instead of
// a missing key. The result name and the exit status come from the same code and cannot disagree.
nlohmann::json ResultBase(ExitCode code) {
    return {{"command", nullptr},
            {"port", nullptr},
            {"model", nullptr},
            {"serialNumber", nullptr},
            {"result", ResultName(code)},
            {"exitStatus", ToInt(code)},
            {"failures", nlohmann::json::array()},
            {"errors", nlohmann::json::array()},
            {"backup", nullptr},
            {"duration", 0.0}};
}

} // namespace

void PrintResult(std::ostream& out, const CliOptions& options, ExitCode code,
                 const std::vector<ShownFailure>& failures, const nlohmann::json& details) {
    nlohmann::json object = ResultBase(code);
    object["command"] = CommandName(options.command);
    if (options.command != CliCommand::Ports) {
        object["port"] = options.line.csPort;
    }
    object["failures"] = FailuresJson(failures);
    // Applied last, so a key in `details` replaces the one set above: "model" its null, "duration"
    // its 0.0. The replacement is of whole values, not a merge, so "errors" in `details` takes the
    // place of the empty array. `details` must be an object, or update() throws.
    object.update(details);
    PrintJson(out, object);
}

void PrintUsageError(std::ostream& out, std::string_view error, std::optional<CliCommand> command) {
    // No port is filled in, since the arguments gave no usable options to take one from.
    nlohmann::json object = ResultBase(ExitCode::Usage);
    if (command) {
        object["command"] = CommandName(*command);
    }
    object["errors"].push_back(error);
    PrintJson(out, object);
}

std::string InterruptedSummary(const CliOptions& options, const nlohmann::json& result) {
    // Joins the page names stored under `key`: ["A", "B"] gives "A, B", and a missing key or an
    // empty array gives "none". The entries must be strings, or get() throws.
    const auto list = [&result](const char* key) {
        std::string text;
        for (const auto& page : result.value(key, nlohmann::json::array())) {
            text += (text.empty() ? "" : ", ") + page.get<std::string>();
        }
        return text.empty() ? std::string("none") : text;
    };
    switch (options.command) {
    case CliCommand::Write:
        // The presence of the key decides, not its content: an empty "written" still gives
        // "written: none; not written (or only in part): ...".
        if (result.contains("written")) {
            return "written: " + list("written") +
                   "; not written (or only in part): " + list("notWritten");
        }
        return "nothing was written to the device";
    case CliCommand::Read:
        return options.file + " was not saved";
    case CliCommand::Reset:
    case CliCommand::Restart:
        return "the device may not have come back yet";
    case CliCommand::Watch:
        return "sampling stopped";
    case CliCommand::Ports:
    case CliCommand::Identify:
    case CliCommand::Diff:
    case CliCommand::Line:
    case CliCommand::Records:
        break;
    }
    return "nothing was written to the device";
}

} // namespace kelsun
