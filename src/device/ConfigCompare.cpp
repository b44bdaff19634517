#include "device/ConfigCompare.h"

#include "device/ConfigFile.h"
#include "view/PageTable.h"

#include <array>

namespace kelsun {

namespace {

// The page that shows each section, by ProfileSection.
constexpr std::array<int, kProfileSectionCount> kSectionPages{
    kPageBasic, kPageNetwork,      kPageMqtt,  kPageTransMode,      kPagePollCmd,
    kPageJson,  kPageJsonTemplate, kPageKt310, kPageKt310Threshold, kPageBasic};

} // namespace

std::vector<ConfigDifference> CompareConfigs(const ProfileValues& onScreen,
                                             const ProfileValues& inDevice,
                                             std::uint8_t deviceType) {
    std::vector<ConfigDifference> differences;
    for (const ProfileSection section : ConfigSections(deviceType)) {
        const auto s = static_cast<std::size_t>(section);
        for (std::size_t key = 0; key < kProfileSections[s].keys.size(); ++key) {
            const auto screen = onScreen.Get(section, key);
            const auto device = inDevice.Get(section, key);
            if (screen && device && *screen != *device) {
                differences.push_back(
                    {std::string(TabCaptions.at(static_cast<std::size_t>(kSectionPages.at(s)))),
                     std::string(kProfileSections[s].keys[key]), std::string(*screen),
                     std::string(*device)});
            }
        }
    }
    return differences;
}

} // namespace kelsun
