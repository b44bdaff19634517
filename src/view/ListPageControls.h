#pragma once

#include <array>

// Control ids of the list pages and the KT310-C pages: what their forms read and set.

namespace kelsun::PollCommandControl {
inline constexpr int IndexList = 1098;
inline constexpr int ModbusBox = 1149;
inline constexpr int CommandEdit = 1056;
inline constexpr int AddressEdit = 1094;
inline constexpr int FunctionList = 1097;
inline constexpr int RegisterEdit = 1095;
inline constexpr int CountEdit = 1096;
inline constexpr int SendPeriodEdit = 1055;
inline constexpr int ReportCountEdit = 1165;
inline constexpr int DelayEdit = 1099;
inline constexpr int DelayUnitList = 1171;
inline constexpr int ReportFormatList = 1111;
inline constexpr int DeviceIdBox = 1101;
inline constexpr int FirmwareBox = 1102;
inline constexpr int TimeStampBox = 1100;
inline constexpr int AutoGenerateBox = 1083;
inline constexpr int DownstreamList = 1113;
// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1103;
} // namespace kelsun::PollCommandControl

namespace kelsun::DeviceJsonControl {
inline constexpr int IndexList = 1086;
inline constexpr int AddressEdit = 1094;
inline constexpr int FirstTemplateBox = 1103; // box n is FirstTemplateBox + n - 1
inline constexpr int TemplateBoxCount = 8;
// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1111;
} // namespace kelsun::DeviceJsonControl

namespace kelsun::JsonTemplateControl {
inline constexpr int IndexList = 1082;
inline constexpr int KeyEdit = 1084;
inline constexpr int RegisterEdit = 1085;
inline constexpr int DataTypeList = 1086;
inline constexpr int DataOrderList = 1087;
inline constexpr int DecimalPlacesList = 1092;
inline constexpr int DecimalPlacesLabel = 1146;
// A, B, TL, TH in their order in the entry.
inline constexpr int FirstValueEdit = 1088;
// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1103;
} // namespace kelsun::JsonTemplateControl

namespace kelsun::Kt310Control {
inline constexpr int DataFormatList = 1093;
inline constexpr int CollectPeriodEdit = 1070;
inline constexpr int ReportCountEdit = 1113;
inline constexpr int DeviceIdBox = 1101;
inline constexpr int TimeStampBox = 1100;
inline constexpr int FirmwareBox = 1102;
inline constexpr int TemperatureBox = 1142;
inline constexpr int ImeiBox = 1103;
inline constexpr int HumidityBox = 1143;
inline constexpr int ImsiBox = 1104;
inline constexpr int AttributeList = 1114;
inline constexpr int AttributeTypeList = 1118;
inline constexpr int AttributeNameEdit = 1116;
inline constexpr int AttributeValueEdit = 1120;
inline constexpr int ReportPartsLabel = 1097;
inline constexpr int AttributeFrame = 1131;
inline constexpr int AttributeIndexLabel = 1115;
inline constexpr int AttributeTypeLabel = 1119;
inline constexpr int AttributeNameLabel = 1117;
inline constexpr int AttributeValueLabel = 1124;
// The JSON key names: data, time stamp, temperature, humidity.
inline constexpr int KeyFrame = 1133;
inline constexpr int DataKeyEdit = 1129;
inline constexpr int DataKeyLabel = 1130;
inline constexpr int TimeKeyEdit = 1123;
inline constexpr int TimeKeyLabel = 1125;
inline constexpr int TemperatureKeyEdit = 1122;
inline constexpr int TemperatureKeyLabel = 1126;
inline constexpr int HumidityKeyEdit = 1121;
inline constexpr int HumidityKeyLabel = 1127;
// The edits of the key name slots 0..3, in the record's order.
inline constexpr std::array<int, 4> KeyEdits{DataKeyEdit, TimeKeyEdit, TemperatureKeyEdit,
                                             HumidityKeyEdit};
// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1132;
} // namespace kelsun::Kt310Control

namespace kelsun::Kt310ThresholdControl {
inline constexpr int SwitchBox = 1156;
inline constexpr int TemperatureLowerEdit = 1070;
inline constexpr int TemperatureUpperEdit = 1075;
inline constexpr int HumidityLowerEdit = 1071;
inline constexpr int HumidityUpperEdit = 1076;
// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1157;
} // namespace kelsun::Kt310ThresholdControl
