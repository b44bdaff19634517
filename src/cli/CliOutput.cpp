#include "cli/CliOutput.h"

#include "cli/CliPlatform.h"
#include "device/DeviceSession.h"
#include "models/ModelTable.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"

#include <nlohmann/json.hpp>

#include <array>
#include <ostream>

namespace kelsun {

namespace {

constexpr std::string_view kMasked = "********";

std::string Text(const PageAccess& panel, int control) {
    return Cp936ToUtf8(GbkText(panel.Text(control)));
}

// Only the MQTT page has a field of this name.
bool IsSecret(const ConfigDifference& difference) {
    return difference.field == "Password";
}

// A side of a difference as shown: masked when secret, UTF-8 otherwise.
std::string Shown(const ConfigDifference& difference, const GbkText& value) {
    return IsSecret(difference) ? std::string(kMasked) : Cp936ToUtf8(value);
}

} // namespace

void PrintJson(std::ostream& out, const nlohmann::json& value) {
    out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

std::string_view ModelName(DeviceType deviceType) {
    return ModelOf(deviceType).name;
}

IdentityReport IdentityFromPanel(std::string port, DeviceType deviceType, const PageAccess& panel) {
    return {std::move(port),
            deviceType,
            Text(panel, MainControl::StatusText),
            Text(panel, MainControl::FirmwareEdit),
            Text(panel, MainControl::ImeiEdit),
            Text(panel, MainControl::SerialNumberEdit),
            Text(panel, MainControl::ImsiEdit),
            Text(panel, MainControl::IccidEdit),
            Text(panel, MainControl::SignalEdit),
            Text(panel, MainControl::TemperatureEdit),
            Text(panel, MainControl::HumidityEdit)};
}

void PrintPorts(std::ostream& out, const std::vector<PortEntry>& ports, bool json) {
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const PortEntry& port : ports) {
            list.push_back({{"name", port.name}, {"path", port.path}});
        }
        PrintJson(out, list);
        return;
    }
    for (const PortEntry& port : ports) {
        out << port.path << "\t" << port.name << "\n";
    }
}

void PrintIdentity(std::ostream& out, const IdentityReport& identity, bool json) {
    const std::array<std::pair<std::string_view, const std::string*>, 10> fields{{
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
    if (json) {
        nlohmann::json object = {{"model", ModelName(identity.deviceType)},
                                 {"deviceType", ProductCodeOf(identity.deviceType)}};
        for (const auto& [name, value] : fields) {
            object[std::string(name)] = *value;
        }
        PrintJson(out, object);
        return;
    }
    out << "model\t" << ModelName(identity.deviceType) << "\n";
    for (const auto& [name, value] : fields) {
        if (!value->empty()) {
            out << name << "\t" << *value << "\n";
        }
    }
}

void PrintDifferences(std::ostream& out, const std::vector<ConfigDifference>& differences,
                      bool json) {
    if (json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const ConfigDifference& difference : differences) {
            rows.push_back({{"page", difference.page},
                            {"key", difference.field},
                            {"file", Shown(difference, difference.onScreen)},
                            {"device", Shown(difference, difference.inDevice)}});
        }
        PrintJson(out, {{"differences", rows}});
        return;
    }
    if (differences.empty()) {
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

} // namespace kelsun
