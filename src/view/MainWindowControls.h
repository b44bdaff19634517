#pragma once

// Control ids of the main window (template 149) that device operations fill or read.
namespace kelsun::MainControl {

inline constexpr int PortList = 1005; // device port: "串口1", "串口2", "--"
inline constexpr int ConfigModeBox = 1029;
inline constexpr int ProductEdit = 1054;
inline constexpr int FirmwareEdit = 1063;
inline constexpr int ImeiEdit = 1065;
inline constexpr int SerialNumberEdit = 1066;
inline constexpr int ImsiEdit = 1067;
inline constexpr int IccidEdit = 1068;
inline constexpr int SignalEdit = 1069;
inline constexpr int TemperatureEdit = 1071;
inline constexpr int HumidityEdit = 1072;
inline constexpr int StatusText = 1139;
// The configuration-file menu (save, open, compare, write-all options); not a template control.
inline constexpr int ConfigFileButton = 2001;

} // namespace kelsun::MainControl
