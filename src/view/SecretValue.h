#pragma once

#include "common/GbkText.h"
#include "view/ConfigFields.h"
#include "view/ConfigFileCheck.h"

#include <string_view>

namespace kelsun {

// How the MQTT password is shown wherever a message, list or table would name its value, so
// that it never reaches a screen, a log or a script's output in the clear.
inline constexpr std::string_view kMaskedValue = "********";

inline bool IsSecretKey(const ConfigKey& key) {
    return key == ConfigKey{ProfileSection::MQTT, kMqttPasswordKey};
}

// The value as a message may name it: the password's as asterisks, any other as it is.
inline GbkText ShownValue(const ConfigKey& key, const GbkText& value) {
    return IsSecretKey(key) ? GbkText(kMaskedValue) : value;
}

} // namespace kelsun
