#pragma once

// Control ids of the main window (template 149). Device operations fill or read the first group
// by id; the window itself reaches the rest through its form's members, and they are named here
// so that whatever finds them by id (the tests) agrees with the form.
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

// The computer's serial port and its line settings.
inline constexpr int SerialPortList = 1002; // this computer's ports: "ttyUSB0", ...
inline constexpr int OpenPortButton = 1012;
inline constexpr int BaudRateList = 1007;
inline constexpr int DataBitsList = 1008;
inline constexpr int StopBitsList = 1009;
inline constexpr int ParityList = 1010;
inline constexpr int PortStatusText = 1022; // "ttyUSB0:已打开 ..."
// The terminal: commands sent by hand or on a timer, and the log of the traffic.
inline constexpr int CommandList = 1013;
inline constexpr int SendButton = 1006;
inline constexpr int ClearSendButton = 1011;
inline constexpr int TimedSendBox = 1027;
inline constexpr int SendPeriodEdit = 1031;
inline constexpr int HexShowBox = 1026;
inline constexpr int HexSendBox = 1025;
inline constexpr int LogEdit = 1003;
inline constexpr int ClearLogButton = 1018;
inline constexpr int HiddenEdit = 1004;
// The device: its identification, readings and operations.
inline constexpr int ProductLabel = 1033;
inline constexpr int ImeiLabel = 1034;
inline constexpr int SerialNumberLabel = 1035;
inline constexpr int ImsiLabel = 1036;
inline constexpr int IccidLabel = 1037;
inline constexpr int FirmwareLabel = 1039;
inline constexpr int SignalLabel = 1075;
inline constexpr int TemperatureLabel = 1073;
inline constexpr int HumidityLabel = 1074;
inline constexpr int DevicePortLabel = 1089;
inline constexpr int FindDeviceButton = 1021;
inline constexpr int RefreshButton = 1076;
inline constexpr int ReadConfigButton = 1140;
inline constexpr int WriteConfigButton = 1141;
inline constexpr int RestartAfterWriteBox = 1151;
inline constexpr int RestartButton = 1017;
inline constexpr int FactoryResetButton = 1016;
inline constexpr int WatchButton = 1200;
inline constexpr int ToolsButton = 1014;
inline constexpr int PageTabs = 1079;
inline constexpr int WebAddressLabel = 1028;

} // namespace kelsun::MainControl
