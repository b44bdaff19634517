#pragma once

#include "common/GbkText.h"
#include "config/ProfileValues.h"
#include "models/DeviceType.h"
#include "view/ConfigFields.h"
#include "view/ConfigFileCheck.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

class CConfigProfile;
class DeviceConfig;
class DeviceView;
struct DeviceState;

// Configuration files: what the pages show, saved in the sections and keys of the start-up
// profile (plus the KT310-C blocks, the network contents' hex mode and the device it came from),
// and loaded back into the pages by the start-up rules. The window, the headless pages and the
// command-line tool all go through these functions. Which sections a file holds is the model's
// (ModelDescriptor::fileSections).

// Whether the MQTT password goes into a saved file: in clear text, as the profile format holds it.
enum class PasswordInFile : std::uint8_t { LeftOut, Included };

struct PagesSnapshot {
    ProfileValues values{ProfileSections()};
    // The tab caption of a page that could not store what was typed on it (it has said why);
    // the values are then incomplete and must not be saved.
    std::optional<std::string> refusedPage;
};

// What the pages of the device type show, after the list and KT310-C pages stored their edits
// into the record.
PagesSnapshot SnapshotPages(DeviceView& view, DeviceConfig& record, DeviceType deviceType,
                            PasswordInFile password);

// The [Device] section: the model identification found, the firmware, IMEI and serial number it
// read, and when the file was saved.
void AddDeviceSection(ProfileValues& values, const DeviceState& device, std::string_view savedAt);

// The firmware of the device the file was saved from ([Device] Firmware, 0 when it names none).
// A line writes devices like that one, so before any is there their pages are judged on it.
std::uint8_t SavedFirmware(const CConfigProfile& file);

// Every value of the file that the device type's sections cannot take, or that the pages of a
// device with `firmware` would not write as the file says (ConfigFileCheck.h); the file must not
// be loaded or written while there is one.
std::vector<FieldProblem> CheckFileFor(const CConfigProfile& profile, DeviceType deviceType,
                                       std::uint8_t firmware);

// The keys of the file that write all does not write to the device as the pages stand after
// loading it: keys of sections the model's files lack, start-up-only keys, and the keys of a
// page that takes no part (MQTT while the protocol is TCP, the lists outside their work mode).
std::vector<ConfigKey> KeysNotWritten(const CConfigProfile& profile, const DeviceView& view,
                                      const DeviceConfig& record, DeviceType deviceType);

// Loads `profile` into the pages as at start-up: the Basic, Network, MQTT and transfer-mode keys
// into their controls, the list entries and KT310-C blocks into the record (the list pages then
// show their selected entry again, the KT310-C pages their blocks), then the work mode as if the
// technician had chosen it, and the tab set. Keys the file lacks leave their fields as they are.
// Returns the work-mode list's selection when the file has "WorkMode".
std::optional<int> LoadProfileIntoPages(const CConfigProfile& profile, DeviceView& view,
                                        DeviceConfig& record, DeviceType deviceType);

// The model a file was saved from and the model identification found, when they differ.
struct ModelMismatch {
    GbkText saved;
    GbkText shown;
};

// Whether the file was saved from another model than the device's; nothing when they agree or
// either is unknown. A file without a model (saved before files named every model) is not
// checked. A model's panel name counts as its name (older files carry it).
std::optional<ModelMismatch> FindModelMismatch(const CConfigProfile& profile,
                                               DeviceType deviceType);

// Whether the file names the model it was saved from; older files leave Model= empty.
bool NamesModel(const CConfigProfile& profile);

// The warning about a mismatch, in UTF-8: the model names are converted by `toUtf8`, the
// caller's conversion at its edge.
std::string ModelMismatchWarning(const ModelMismatch& mismatch,
                                 const std::function<std::string(const GbkText&)>& toUtf8);

} // namespace kelsun
