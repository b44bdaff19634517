#pragma once

#include "device/ConfigCompare.h"
#include "models/DeviceType.h"
#include "serial/PortEnumerator.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kelsun {

class DeviceConfig;
class PageAccess;
struct CliOptions;
struct DeviceState;
struct ShownFailure;
enum class CliCommand : std::uint8_t;
enum class ExitCode : int;

// What identify shows: the device type, its identity and what the information panel shows of its
// status and readings, texts in UTF-8.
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
    int slaveAddress = 0;
    std::string deviceId; // the Device_ID's four bytes as hex
};

IdentityReport IdentityReportOf(std::string port, const DeviceState& device,
                                const PageAccess& panel);
// The serial number identification read (UTF-8, up to its first NUL, blanks trimmed).
std::string SerialNumberOf(const DeviceState& device);
// The Device_ID as eight hex digits.
std::string DeviceIdOf(const DeviceConfig& record);
// "KT320", "KT310-B", "KT310-C", "RV", "RW"; empty for a code the family does not have.
std::string_view ModelName(DeviceType deviceType);

// Values from a device or a file may hold anything; the output stays valid UTF-8 JSON.
void PrintJson(std::ostream& out, const nlohmann::json& value);
void PrintPorts(std::ostream& out, const std::vector<PortEntry>& ports);
nlohmann::json PortsJson(const std::vector<PortEntry>& ports);
void PrintIdentity(std::ostream& out, const IdentityReport& identity);
nlohmann::json IdentityJson(const IdentityReport& identity);
// One row per difference (page, key, file, device), or "no differences"; the MQTT
// password's values are shown as asterisks, never in the clear.
void PrintDifferences(std::ostream& out, const std::vector<ConfigDifference>& differences);
nlohmann::json DifferencesJson(const std::vector<ConfigDifference>& differences);

// --json's one result object of a run: command, port, model, serialNumber, result, exitStatus,
// failures (the typed failed steps), errors (every failure line), backup, duration, and what
// `details` adds (the command's own keys, the identity's).
void PrintResult(std::ostream& out, const CliOptions& options, ExitCode code,
                 const std::vector<ShownFailure>& failures, const nlohmann::json& details);
// The result object of a command line that was refused before anything ran; its command is
// null when none could be read.
void PrintUsageError(std::ostream& out, std::string_view error, std::optional<CliCommand> command);
// What an interrupted run left undone, from the command and its result so far.
std::string InterruptedSummary(const CliOptions& options, const nlohmann::json& result);

} // namespace kelsun
