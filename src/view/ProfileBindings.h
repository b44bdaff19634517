/*
 * Compile-time tables that pair the key positions of four profile sections with page controls and
 * say how each value is carried: as text, list index, tick or hex content with its hex box. The
 * first number in a row is the position in the matching key array, so rows and keys have to be
 * changed together. Static assertions compare the sizes and stop the build when a key is added
 * without its row.
 */
#pragma once

#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/ProfileKeys.h"
#include "view/TransModeControls.h"

#include <array>

namespace kelsun {

// How the keys of the four pages that show their values in controls reach those controls. The
// Basic page's "WorkMode" and "ToolButton" are not here: the work mode notifies the window, and
// the Tools button is the window's.
inline constexpr std::array<ProfileKeyBinding, 6> kBasicProfileBindings{{
    {0, ProfileKeyKind::Text, BasicControl::SlaveAddressEdit},
    {1, ProfileKeyKind::Text, BasicControl::DeviceIdEdit},
    {2, ProfileKeyKind::Index, BasicControl::BaudRateList},
    {3, ProfileKeyKind::Index, BasicControl::DataBitsList},
    {4, ProfileKeyKind::Index, BasicControl::StopBitsList},
    {5, ProfileKeyKind::Index, BasicControl::ParityList},
}};
// The 2 stands for "WorkMode" and "ToolButton", which have no row: 6 rows for 8 keys.
static_assert(kBasicProfileBindings.size() + 2 == kBasicProfileKeys.size());

// The server address and port arrive as through a 50-character buffer.
inline constexpr std::size_t kAddressTextLength = 49;

// Each content row shares its edit and hex box with a mode row further down: 4 with 8, and 7 with
// 9. In key order the hex content therefore comes before the flag that says how to show it. In the
// address and port rows the 0 fills the hex box place, so that the length limit can follow it.
inline constexpr std::array<ProfileKeyBinding, 10> kNetworkProfileBindings{{
    {0, ProfileKeyKind::Index, NetworkControl::ProtocolList},
    {1, ProfileKeyKind::Text, NetworkControl::IpEdit, 0, kAddressTextLength},
    {2, ProfileKeyKind::Text, NetworkControl::PortEdit, 0, kAddressTextLength},
    {3, ProfileKeyKind::Index, NetworkControl::RegistrationSettingList},
    {4, ProfileKeyKind::HexContent, NetworkControl::RegistrationContentEdit,
     NetworkControl::RegistrationHexBox},
    {5, ProfileKeyKind::Text, NetworkControl::HeartbeatPeriodEdit},
    {6, ProfileKeyKind::Index, NetworkControl::HeartbeatResponseList},
    {7, ProfileKeyKind::HexContent, NetworkControl::HeartbeatContentEdit,
     NetworkControl::HeartbeatHexBox},
    {8, ProfileKeyKind::HexMode, NetworkControl::RegistrationContentEdit,
     NetworkControl::RegistrationHexBox},
    {9, ProfileKeyKind::HexMode, NetworkControl::HeartbeatContentEdit,
     NetworkControl::HeartbeatHexBox},
}};
// This compares counts only; two swapped rows would still compile.
static_assert(kNetworkProfileBindings.size() == kNetworkProfileKeys.size());

// The password row has position 2, the same number as kMqttPasswordKey below, so moving the key
// means changing both.
inline constexpr std::array<ProfileKeyBinding, 7> kMqttProfileBindings{{
    {0, ProfileKeyKind::Text, MqttControl::ClientIdEdit},
    {1, ProfileKeyKind::Text, MqttControl::UserEdit},
    {2, ProfileKeyKind::Text, MqttControl::PasswordEdit},
    {3, ProfileKeyKind::Text, MqttControl::PublishTopicEdit},
    {4, ProfileKeyKind::Text, MqttControl::SubscribeTopicEdit},
    {5, ProfileKeyKind::Text, MqttControl::KeepAliveEdit},
    {6, ProfileKeyKind::Index, MqttControl::ClearSessionList},
}};
static_assert(kMqttProfileBindings.size() == kMqttProfileKeys.size());
// Position of "Password" in the MQTT section.
inline constexpr std::size_t kMqttPasswordKey = 2;
// Checks the name behind the number, so a reordered key array stops the build instead of letting
// the constant point at another key.
static_assert(kMqttProfileKeys[kMqttPasswordKey] == "Password");

// The three Check rows carry ticks, and the first and last rows carry list selections.
inline constexpr std::array<ProfileKeyBinding, 5> kTransModeProfileBindings{{
    {0, ProfileKeyKind::Index, TransModeControl::UpstreamFormatList},
    {1, ProfileKeyKind::Check, TransModeControl::TimeStampBox},
    {2, ProfileKeyKind::Check, TransModeControl::DeviceNumberBox},
    {3, ProfileKeyKind::Check, TransModeControl::FirmwareVersionBox},
    {4, ProfileKeyKind::Index, TransModeControl::DownstreamList},
}};
static_assert(kTransModeProfileBindings.size() == kTransModeProfileKeys.size());

} // namespace kelsun
