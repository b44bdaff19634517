#pragma once

// Control ids of the Basic page (template 137).
namespace kelsun::BasicControl {

inline constexpr int SlaveAddressEdit = 1062;
inline constexpr int DeviceIdEdit = 1064;
inline constexpr int BaudRateList = 1007;
inline constexpr int DataBitsList = 1008;
inline constexpr int StopBitsList = 1009;
inline constexpr int ParityList = 1010;
inline constexpr int WorkModeList = 1098;
inline constexpr int WorkModeLabel = 1099;

// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1080;
inline constexpr int ReadButton = 1100;

} // namespace kelsun::BasicControl
