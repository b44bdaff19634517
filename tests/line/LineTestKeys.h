#pragma once

#include "models/ModelTable.h"
#include "view/ConfigFileCheck.h"

#include <span>

namespace kelsun {

// The sections of a gateway's configuration file: [Basic], [Network], [MQTT], [TransMode] and
// the poll lists, but not the KT310-C's sections.
inline std::span<const ProfileSection> GatewaySections() {
    return ModelOf(DeviceType::Kt320).fileSections;
}

inline constexpr ConfigKey kSlaveAddress{ProfileSection::Basic, 0};
inline constexpr ConfigKey kDeviceId{ProfileSection::Basic, 1};
inline constexpr ConfigKey kClientId{ProfileSection::MQTT, 0};
inline constexpr ConfigKey kUser{ProfileSection::MQTT, 1};
inline constexpr ConfigKey kPublishTopic{ProfileSection::MQTT, 3};
inline constexpr ConfigKey kSubscribeTopic{ProfileSection::MQTT, 4};

} // namespace kelsun
