#pragma once

#include "config/ProfileValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// One key where two configurations of the same device type disagree. Values are code-page-936
// bytes as the file holds them; nothing stands for a key one side does not have.
struct ConfigDifference {
    int pageIndex;
    ProfileSection section;
    std::string_view key;
    std::optional<std::string> pages;
    std::optional<std::string> device;
};

// Compares what the pages show (or a file loaded into them) with what a device holds, key by key
// over the device type's sections, in file order. The network contents compare as the bytes they
// stand for, whether shown as hex or as text, so a content typed as text that the device holds
// as the same bytes is no difference; their hex-mode keys are how a page shows them and are left
// out.
std::vector<ConfigDifference> CompareConfigs(const ProfileValues& pages,
                                             const ProfileValues& device, std::uint8_t deviceType);

} // namespace kelsun
