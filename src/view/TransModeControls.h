#pragma once

// Control ids of the transfer-mode page (template 1082).
namespace kelsun::TransModeControl {

inline constexpr int DownstreamList = 1042;
inline constexpr int UpstreamFormatList = 1043;
inline constexpr int TimeStampBox = 1092;
inline constexpr int DeviceNumberBox = 1093;
inline constexpr int FirmwareVersionBox = 1094;

} // namespace kelsun::TransModeControl
