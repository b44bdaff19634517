/*
 * Finds simulator profiles by model or exact, case-sensitive name.
 */
#include "sim/DeviceModel.h"

namespace kelsun {

// Enumerators index the table directly: Rv is 3, the fourth row.
const ModelProfile& ProfileOf(DeviceModel model) {
    return ModelProfiles[static_cast<std::size_t>(model)];
}

std::optional<DeviceModel> ParseDeviceModel(std::string_view name) {
    for (const ModelProfile& profile : ModelProfiles) {
        if (profile.name == name) {
            return profile.model;
        }
    }
    return std::nullopt;
}

} // namespace kelsun
