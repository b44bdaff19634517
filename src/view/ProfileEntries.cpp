/*
 * Fills the record's lists and sensor blocks from the sections of a profile. The list loaders use
 * the entry number as the key and pass over keys that give nothing to store. The two block loaders
 * instead hand every part to its setter, which decides whether to take it, and report whether at
 * least one was taken. HexBytes is their common step from text to bytes; only the DeviceJSON
 * section is read as integers.
 */
#include "view/ProfileEntries.h"

#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "view/ConfigFields.h"

#include <array>
#include <vector>

namespace kelsun {

namespace {

// A DeviceJSON value of the start-up profile that leaves its entry as it is.
constexpr std::int32_t kDeviceJsonUnchanged = 0xFFFF;

} // namespace

std::vector<std::uint8_t> HexBytes(const CConfigProfile& profile, ProfileSection section,
                                   std::size_t key) {
    // Hex digits are ASCII: the bytes are the digits.
    const GbkText text = profile.ReadText(section, key, profile.TextLimit());
    // Two digits make a byte, so half the text length is the most that can be written: "0103FF"
    // needs 3 bytes. The vector is then trimmed to the count actually converted.
    std::vector<std::uint8_t> bytes(text.Bytes().size() / 2);
    bytes.resize(HexTextToBytes(text.Bytes(), bytes.data()));
    return bytes;
}

void LoadPollCommandEntries(const CConfigProfile& profile, DeviceConfig& record) {
    // The emptiness test keeps a missing key from reaching the setter, so its entry stays as it
    // was.
    for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
        // The setter copies at most one entry's bytes.
        if (const auto bytes = HexBytes(profile, ProfileSection::PollCommand, i); !bytes.empty()) {
            record.SetPollCommand(i, bytes);
        }
    }
}

void LoadDeviceJsonEntries(const CConfigProfile& profile, DeviceConfig& record) {
    for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
        const std::int32_t value = profile.ReadInt(ProfileSection::DeviceJSON, i);
        // A configuration file states every entry, FF FF included, so that a saved file writes
        // back what was saved.
        if (value == CConfigProfile::kMissing ||
            (value == kDeviceJsonUnchanged && !profile.EmptyValuesClear())) {
            continue;
        }
        // High byte first: 259 is 0x0103 and becomes address 01, mask 03. Bits above the lowest
        // sixteen are dropped.
        const std::array<std::uint8_t, DeviceJson::kEntrySize> entry{
            static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
        record.SetDeviceJson(i, entry);
    }
}

void LoadJsonTemplateEntries(const CConfigProfile& profile, DeviceConfig& record) {
    for (std::uint8_t i = 0; i < JSONTemplate::kEntryCount; ++i) {
        // The setter copies at most one template's bytes.
        if (const auto bytes = HexBytes(profile, ProfileSection::JSONTemplate, i); !bytes.empty()) {
            record.SetJSONTemplate(i, bytes);
        }
    }
}

bool LoadKt310FormatBlock(const CConfigProfile& profile, DeviceConfig& record) {
    constexpr ProfileSection kFormat = ProfileSection::KT310Format;
    // Key 0 holds the head; names and values follow from their own first keys. A missing key
    // arrives at the setter as an empty vector.
    bool any = record.SetKT310Head(HexBytes(profile, kFormat, 0));
    for (std::uint8_t i = 0; i < KT310OnlineTH::kKeyNameCount; ++i) {
        // The setter call must stand to the left of `|| any`. With `any` first, short-circuiting
        // would skip every part after the first one taken.
        any = record.SetKeyName(i, HexBytes(profile, kFormat, kKt310FirstKeyName + i)) || any;
    }
    for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
        // Name and value are offered separately, so an attribute can get one without the other.
        any =
            record.SetAttributeName(i, HexBytes(profile, kFormat, kKt310FirstAttributeName + i)) ||
            any;
        any = record.SetAttributeValue(i,
                                       HexBytes(profile, kFormat, kKt310FirstAttributeValue + i)) ||
              any;
    }
    return any;
}

bool LoadKt310ThresholdBlock(const CConfigProfile& profile, DeviceConfig& record) {
    constexpr ProfileSection kThreshold = ProfileSection::KT310Threshold;
    // Keys 0, 1 and 2 are the switch, the temperature limits and the humidity limits, each taken
    // or refused independently.
    bool any = record.SetThresholdSwitch(HexBytes(profile, kThreshold, 0));
    any = record.SetTemperatureLimits(HexBytes(profile, kThreshold, 1)) || any;
    any = record.SetHumidityLimits(HexBytes(profile, kThreshold, 2)) || any;
    return any;
}

} // namespace kelsun
