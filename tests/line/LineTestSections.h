#pragma once

#include "models/ModelTable.h"

#include <span>

namespace kelsun {

// The sections of a gateway's configuration file: [Basic], [Network], [MQTT], [TransMode] and
// the poll lists, but not the KT310-C's sections.
inline std::span<const ProfileSection> GatewaySections() {
    return ModelOf(DeviceType::Kt320).fileSections;
}

} // namespace kelsun
