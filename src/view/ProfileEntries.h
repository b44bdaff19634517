#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileSection.h"

namespace kelsun {

class CConfigProfile;
class DeviceConfig;

// The list sections of a profile into the record's lists; the list pages show their selected
// entry afterwards. A key the profile lacks leaves its entry as it is.

// Section PollCommand: hex bytes copied over the start of their entry (no whole byte: nothing).
void LoadPollCommandEntries(const CConfigProfile& profile, DeviceConfig& record);
// Section DeviceJSON: 256 x address + template mask; in the start-up profile 65535 also leaves
// the entry, in a configuration file it is the entry FF FF.
void LoadDeviceJsonEntries(const CConfigProfile& profile, DeviceConfig& record);
// Section JSONTemplate: hex bytes copied over the start of their template.
void LoadJsonTemplateEntries(const CConfigProfile& profile, DeviceConfig& record);

// The KT310-C blocks, each part taken only with exactly its size, as from the sensor's registers;
// whether any part was taken.
bool LoadKt310FormatBlock(const CConfigProfile& profile, DeviceConfig& record);
bool LoadKt310ThresholdBlock(const CConfigProfile& profile, DeviceConfig& record);

// The key's hex bytes; empty when the key is missing or holds no whole byte.
std::vector<std::uint8_t> HexBytes(const CConfigProfile& profile, ProfileSection section,
                                   std::size_t key);

} // namespace kelsun
