#pragma once

#include "cli/CliPlatform.h"
#include "cli/ExitCode.h"
#include "config/ConfigProfile.h"
#include "config/ProfileValues.h"
#include "device/ConfigFile.h"
#include "models/DeviceType.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace kelsun {

class CliRunner;
struct HeadlessDevice;

// Reads a configuration file by the configuration-file rules; nothing, with the reason on the
// runner's stderr, when it is missing, unreadable or too large.
std::optional<CConfigProfile> LoadConfigFile(CliRunner& runner, const std::string& path);

// Whether the file has any key of the device type's sections: a file that has none is no
// configuration for this device (another model's, or no configuration file at all).
bool HoldsSettingsFor(const CConfigProfile& file, DeviceType deviceType);

// What the pages hold for their device type. The MQTT password stays out unless asked for.
ProfileValues Snapshot(HeadlessDevice& pages, PasswordInFile password);

// "yyyy-MM-dd hh:mm:ss", the time a file was saved at.
std::string SavedAtText(const std::tm& time);

// What the pages hold, with the [Device] section, as the text of a configuration file; nothing
// (the failure said which key) when a value holds what a file cannot.
std::optional<std::string> PagesFileText(CliRunner& runner, HeadlessDevice& pages,
                                         PasswordInFile password);
// Owner-only for a file that holds the password.
FileMode FileModeFor(PasswordInFile password);

// Saves what the pages hold as the file at `path`, replacing one that is there; BadFile, with the
// reason on stderr, when it cannot be written.
ExitCode SavePages(CliRunner& runner, HeadlessDevice& pages, const std::string& path,
                   PasswordInFile password);

} // namespace kelsun
