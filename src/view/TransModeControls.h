#pragma once

// Control ids of the transfer-mode page (template 1082).
namespace kelsun::TransModeControl {

inline constexpr int DownstreamList = 1042;
inline constexpr int UpstreamFormatList = 1043;
inline constexpr int TimeStampBox = 1092;
inline constexpr int DeviceNumberBox = 1093;
inline constexpr int FirmwareVersionBox = 1094;

// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1101;

} // namespace kelsun::TransModeControl
