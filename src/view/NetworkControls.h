#pragma once

// Control ids of the Network page (template 139).
namespace kelsun::NetworkControl {

inline constexpr int IpEdit = 1044;
inline constexpr int PortEdit = 1045;
inline constexpr int ProtocolList = 1046;
inline constexpr int HeartbeatPeriodEdit = 1070;
inline constexpr int RegistrationContentEdit = 1075;
inline constexpr int HeartbeatContentEdit = 1077;
inline constexpr int HeartbeatResponseList = 1078;
inline constexpr int RegistrationSettingList = 1079;
inline constexpr int HeartbeatHexBox = 1095;
inline constexpr int RegistrationHexBox = 1096;

// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1103;

} // namespace kelsun::NetworkControl
