#pragma once

#include "common/GbkText.h"
#include "config/ProfileValues.h"
#include "models/DeviceType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelsun {

// One field whose value differs between two configurations: the page (its tab caption, UTF-8),
// the field (its key in the configuration file, ASCII) and the two values (code page 936 bytes,
// as the file holds them).
struct ConfigDifference {
    std::string page;
    std::string field;
    GbkText onScreen;
    GbkText inDevice;

    bool operator==(const ConfigDifference&) const = default;
};

// The fields of the device type's file sections (ModelDescriptor::fileSections) that both
// configurations hold with different values, in file order. A field only one side holds (a password
// left out of a file) is not compared. The network contents compare as the bytes they stand for,
// whether a page shows them as hex or as text, and their hex-mode keys not at all.
std::vector<ConfigDifference> CompareConfigs(const ProfileValues& onScreen,
                                             const ProfileValues& inDevice, DeviceType deviceType);

struct DeviceSession;

// Leaves out of `written` the sections of the pages that write all does not write to this device
// as its pages now stand (a page without its tab, a part its firmware lacks): they keep what the
// device holds, so a read-back check must not take them for values the device failed to keep.
void LeaveOutUnwrittenPages(ProfileValues& written, const DeviceSession& session);

} // namespace kelsun
