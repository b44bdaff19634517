#pragma once

#include "config/ProfileValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

class CConfigProfile;
class DeviceConfig;
class DeviceView;
class PageAccess;

// Configuration files: what the pages show, saved in the sections and keys of the start-up
// profile (plus the KT310-C blocks, the network contents' hex mode and the device it came from),
// and loaded back into the pages by the start-up rules. The window, the headless pages and the
// command-line tool all go through these functions.

// The sections that hold the pages of a device type: a KT310-C's Basic, Network, reporting format
// and thresholds; an RV's Basic, Network and poll commands; every other type, and a device not
// identified yet, the seven sections of default.ini.
std::vector<ProfileSection> ConfigSections(std::uint8_t deviceType);

// Whether the MQTT password goes into a saved file: in clear text, as the profile format holds it.
enum class PasswordInFile : std::uint8_t { LeftOut, Included };

struct PagesSnapshot {
    ProfileValues values;
    // The tab caption of a page that could not store what was typed on it (it has said why);
    // the values are then incomplete and must not be saved.
    std::optional<std::string> refusedPage;
};

// What the pages of the device type show, after the list and KT310-C pages stored their edits
// into the record.
PagesSnapshot SnapshotPages(DeviceView& view, DeviceConfig& record, std::uint8_t deviceType,
                            PasswordInFile password);

// The [Device] section: model, firmware, IMEI and serial number from the information panel, and
// when the file was saved.
void AddDeviceSection(ProfileValues& values, const PageAccess& panel, std::string_view savedAt);

// Loads `profile` into the pages as at start-up: the Basic, Network, MQTT and transfer-mode keys
// into their controls, the list entries and KT310-C blocks into the record (the list pages then
// show their selected entry again, the KT310-C pages their blocks), then the work mode as if the
// technician had chosen it, and the tab set. Keys the file lacks leave their fields as they are.
// Returns the work-mode list's selection when the file has "WorkMode".
std::optional<int> LoadProfileIntoPages(const CConfigProfile& profile, DeviceView& view,
                                        DeviceConfig& record, std::uint8_t deviceType);

// The warning when the file was saved from another model than the panel shows; empty when they
// agree or either is unknown. Its words are UTF-8; the two model names stand in it as the file and
// the panel hold them, in code page 936.
std::string ModelMismatch(const CConfigProfile& profile, const PageAccess& panel);

} // namespace kelsun
