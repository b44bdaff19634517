#include "device/ConfigCompare.h"

#include "common/HexText.h"
#include "device/ConfigFile.h"
#include "view/PageTable.h"

#include <array>
#include <vector>

namespace kelsun {

namespace {

// The page each section's keys are shown on, by ProfileSection.
constexpr std::array<int, kProfileSectionCount> kSectionPages{
    kPageBasic, kPageNetwork,      kPageMqtt,  kPageTransMode,      kPagePollCmd,
    kPageJson,  kPageJsonTemplate, kPageKt310, kPageKt310Threshold,
    -1, // Device: where a file came from, not a setting
};

// Positions in the Network section.
constexpr std::size_t kRegistrationContentKey = 4;
constexpr std::size_t kHeartbeatContentKey = 7;
constexpr std::size_t kRegistrationHexKey = 8;
constexpr std::size_t kHeartbeatHexKey = 9;
static_assert(kNetworkProfileKeys[kRegistrationContentKey] == "NetRegPkgContent");
static_assert(kNetworkProfileKeys[kHeartbeatContentKey] == "HBPkgContent");
static_assert(kNetworkProfileKeys[kRegistrationHexKey] == "NetRegPkgHex");
static_assert(kNetworkProfileKeys[kHeartbeatHexKey] == "HBPkgHex");

bool IsNetworkContent(ProfileSection section, std::size_t key) {
    return section == ProfileSection::Network &&
           (key == kRegistrationContentKey || key == kHeartbeatContentKey);
}

bool IsHexMode(ProfileSection section, std::size_t key) {
    return section == ProfileSection::Network &&
           (key == kRegistrationHexKey || key == kHeartbeatHexKey);
}

// A content's hex digits as the bytes the writer sends for them, written out in one form
// (upper case, no blanks), so that "a1b2" and "A1B2" are the same content. An odd number of
// digits stands for no bytes at all; it stays as it is, so it still differs from an empty content.
std::string ContentBytes(const std::string& hexDigits) {
    if (hexDigits.size() % 2 != 0) {
        return hexDigits;
    }
    std::vector<std::uint8_t> bytes(hexDigits.size() / 2);
    const std::size_t count = HexTextToBytes(hexDigits, bytes.data());
    return BytesToHexText(std::span<const std::uint8_t>(bytes.data(), count));
}

std::optional<std::string> Value(const ProfileValues& values, ProfileSection section,
                                 std::size_t key) {
    const std::optional<std::string_view> value = values.Get(section, key);
    if (!value) {
        return std::nullopt;
    }
    std::string text(*value);
    return IsNetworkContent(section, key) ? ContentBytes(text) : text;
}

} // namespace

std::vector<ConfigDifference> CompareConfigs(const ProfileValues& pages,
                                             const ProfileValues& device, std::uint8_t deviceType) {
    std::vector<ConfigDifference> differences;
    for (const ProfileSection section : ConfigSections(deviceType)) {
        const auto sectionIndex = static_cast<std::size_t>(section);
        const std::span<const std::string_view> keys = kProfileSections[sectionIndex].keys;
        for (std::size_t key = 0; key < keys.size(); ++key) {
            if (IsHexMode(section, key)) {
                continue;
            }
            std::optional<std::string> shown = Value(pages, section, key);
            std::optional<std::string> held = Value(device, section, key);
            if (shown != held) {
                differences.push_back({kSectionPages[sectionIndex], section, keys[key],
                                       std::move(shown), std::move(held)});
            }
        }
    }
    return differences;
}

} // namespace kelsun
