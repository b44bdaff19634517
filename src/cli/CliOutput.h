#pragma once

#include "device/ConfigCompare.h"
#include "models/DeviceType.h"
#include "serial/PortEnumerator.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kelsun {

class PageAccess;

// What identify shows: the device type and the information panel, texts in UTF-8.
struct IdentityReport {
    std::string port;
    DeviceType deviceType = DeviceType::None;
    std::string product; // the window's status text
    std::string firmware;
    std::string imei;
    std::string serialNumber;
    std::string imsi;
    std::string iccid;
    std::string signal;
    std::string temperature;
    std::string humidity;
};

IdentityReport IdentityFromPanel(std::string port, DeviceType deviceType, const PageAccess& panel);
// "KT320", "KT310-B", "KT310-C", "RV", "RW"; empty for a code the family does not have.
std::string_view ModelName(DeviceType deviceType);

// Values from a device or a file may hold anything; the output stays valid UTF-8 JSON.
void PrintJson(std::ostream& out, const nlohmann::json& value);
void PrintPorts(std::ostream& out, const std::vector<PortEntry>& ports, bool json);
void PrintIdentity(std::ostream& out, const IdentityReport& identity, bool json);
// One row per difference (page, key, file, device), or "no differences"; the MQTT
// password's values are shown as asterisks, never in the clear.
void PrintDifferences(std::ostream& out, const std::vector<ConfigDifference>& differences,
                      bool json);

} // namespace kelsun
