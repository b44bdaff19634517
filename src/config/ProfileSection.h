#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelsun {

// The sections of the start-up profile and the configuration files, in file order. Their names
// and keys are the field table's (view/ConfigFields.h), handed to the reader and the writer as a
// ProfileLayout; a key is addressed by its position in its section.
enum class ProfileSection : std::uint8_t {
    Basic,
    Network,
    MQTT,
    TransMode,
    PollCommand,
    DeviceJSON,
    JSONTemplate,
    KT310Format,
    KT310Threshold,
    Device,
    Tools,
};
inline constexpr std::size_t kProfileSectionCount =
    static_cast<std::size_t>(ProfileSection::Tools) + 1;

// A section's name and its key names, in file order.
struct ProfileSectionKeys {
    std::string_view name;
    std::span<const std::string_view> keys;
};

// Every section, indexed by ProfileSection.
using ProfileLayout = std::span<const ProfileSectionKeys, kProfileSectionCount>;

} // namespace kelsun
