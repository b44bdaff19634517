#pragma once

#include "protocol/RegisterEntry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The register rows: the names callers give them, so that no caller spells a row as a bare
// number, and one entry per row holding everything known about it (its registers in each port,
// the settle time of its reply, its words in the traffic log). The register tables
// (RegisterTables.h) and the row names (RegisterRowNames.h) are derived from the entries, so a
// new row is its name and its entry, both in this file.
namespace kelsun {

// Index of a configurable device port, the first index of PortRegisterTable.
namespace PortIndex {
inline constexpr std::size_t DevicePort1 = 0; // "串口1", registers 0x1xxx
inline constexpr std::size_t DevicePort2 = 1; // "串口2", registers 0x2xxx
inline constexpr std::size_t SensorPort = 2;  // "--", the KT310-C register space 0x8xxx
} // namespace PortIndex

inline constexpr std::size_t PortCount = 3;

// Rows of PortRegisterTable (the same meaning for every port unless noted).
namespace PortRow {
inline constexpr std::size_t SerialParameters = 0;
inline constexpr std::size_t WorkMode = 1;
inline constexpr std::size_t TransferMode = 2;
inline constexpr std::size_t NetworkIp = 3;
inline constexpr std::size_t NetworkPort = 4;
inline constexpr std::size_t NetworkProtocol = 5;
inline constexpr std::size_t NetRegPkgSetting = 6;
inline constexpr std::size_t NetRegPkgContent = 7;
inline constexpr std::size_t HBPkgPeriod = 8;
inline constexpr std::size_t HBPkgResponseProcess = 9;
inline constexpr std::size_t HBPkgContent = 10;
inline constexpr std::size_t Reserved = 11; // no operation uses it
// Device ports: PollCommand entries 0-5 in rows 12-17.
inline constexpr std::size_t PollCommandFirst = 12;
inline constexpr std::size_t PollCommandRows = 6;
// Sensor port: KT310OnlineTH head in row 12, attribute names 0-4 in rows 13-17.
inline constexpr std::size_t KT310FormatHead = 12;
inline constexpr std::size_t KT310AttributeNameFirst = 13;
inline constexpr std::size_t KT310AttributeNameRows = 5;
// Device ports: DeviceJson entries 0-7 in rows 18-25.
inline constexpr std::size_t DeviceJsonFirst = 18;
inline constexpr std::size_t DeviceJsonRows = 8;
// Sensor port: key names 0-3 in rows 22-25.
inline constexpr std::size_t KT310KeyNameFirst = 22;
inline constexpr std::size_t KT310KeyNameRows = 4;
// Device ports: JSONTemplate entries 0-7 in rows 26-33.
inline constexpr std::size_t JsonTemplateFirst = 26;
inline constexpr std::size_t JsonTemplateRows = 8;
// Sensor port: attribute values 0-4 in rows 26-30.
inline constexpr std::size_t KT310AttributeValueFirst = 26;
inline constexpr std::size_t KT310AttributeValueRows = 5;
inline constexpr std::size_t KeepAliveTime = 34;
inline constexpr std::size_t ClearSession = 35;
inline constexpr std::size_t ClientId = 36;
inline constexpr std::size_t User = 37;
inline constexpr std::size_t Password = 38;
inline constexpr std::size_t PublishTopic = 39;
inline constexpr std::size_t SubscribeTopic = 40;
inline constexpr std::size_t ThresholdSwitch = 41;
inline constexpr std::size_t TemperatureLimits = 42;
inline constexpr std::size_t HumidityLimits = 43;
} // namespace PortRow

// Rows of BroadcastRegisterTable.
namespace BroadcastRow {
inline constexpr std::size_t Restart = 0;
inline constexpr std::size_t FactoryReset = 1;
// WorkMode of a port: WorkModeFirst + port index.
inline constexpr std::size_t WorkModeFirst = 2;
// Modbus_Slave_Address of a port: SlaveAddressFirst + port index (the sensor port's row reaches
// the same register as device port 1's).
inline constexpr std::size_t SlaveAddressFirst = 5;
inline constexpr std::size_t DeviceId = 8;
// Two registers after Device_ID that no operation uses.
inline constexpr std::size_t ReservedFirst = 9;
inline constexpr std::size_t ReservedRows = 2;
inline constexpr std::size_t Identification = 11; // high byte Product, low byte Firmware
inline constexpr std::size_t DeviceImei = 12;
inline constexpr std::size_t DeviceSerialNumber = 13;
inline constexpr std::size_t SimImsi = 14;
inline constexpr std::size_t SimIccid = 15;
inline constexpr std::size_t SignalStrength = 16;
inline constexpr std::size_t Readings = 17; // temperature and humidity
inline constexpr std::size_t ConfigMode = 18;
inline constexpr std::size_t DeviceClass = 19; // device class and connected port
} // namespace BroadcastRow

// The lists take their rows one after the other, so that a list grown without moving the rows
// after it does not compile.
static_assert(PortRow::PollCommandFirst + PortRow::PollCommandRows == PortRow::DeviceJsonFirst);
static_assert(PortRow::DeviceJsonFirst + PortRow::DeviceJsonRows == PortRow::JsonTemplateFirst);
static_assert(PortRow::JsonTemplateFirst + PortRow::JsonTemplateRows == PortRow::KeepAliveTime);
static_assert(PortRow::KT310FormatHead + 1 == PortRow::KT310AttributeNameFirst);
static_assert(PortRow::KT310AttributeNameFirst + PortRow::KT310AttributeNameRows <=
              PortRow::KT310KeyNameFirst);
static_assert(PortRow::KT310KeyNameFirst + PortRow::KT310KeyNameRows ==
              PortRow::KT310AttributeValueFirst);
static_assert(PortRow::KT310AttributeValueFirst + PortRow::KT310AttributeValueRows <=
              PortRow::KeepAliveTime);
static_assert(BroadcastRow::WorkModeFirst + PortCount == BroadcastRow::SlaveAddressFirst);
static_assert(BroadcastRow::SlaveAddressFirst + PortCount == BroadcastRow::DeviceId);
static_assert(BroadcastRow::ReservedFirst + BroadcastRow::ReservedRows ==
              BroadcastRow::Identification);

// What the sensor port calls a row it uses for something other than the device ports do.
struct SensorPortMeaning {
    std::size_t row;       // its PortRow name in the sensor port
    std::string_view name; // empty: the sensor port says what the device ports say
};

struct PortRowDefinition {
    std::size_t row;                                // its PortRow name
    std::uint8_t replyWaitMs;                       // settle time after a reply's first bytes
    std::string_view name;                          // the traffic log's words for it (UTF-8)
    std::array<RegisterEntry, PortCount> registers; // indexed by PortIndex
    SensorPortMeaning sensor{};
};

struct BroadcastRowDefinition {
    std::size_t row;          // its BroadcastRow name
    std::uint8_t replyWaitMs; // settle time after a reply's first bytes
    std::string_view name;    // the traffic log's words for it (UTF-8)
    RegisterEntry registers;  // always addressed to BroadcastAddress
};

namespace register_rows {

// Registers in device port 1 (0x1xxx), device port 2 (0x2xxx) and the sensor port (0x8xxx).
// Rows 41-43 (KT310-C thresholds) are the same registers in every port; row 11 of the sensor port
// reaches 0x1060 like device port 1. Long rows need more settle time for the rest of their reply:
// 15-register contents and the entries 50 ms, the 30- and 50-register MQTT texts 110 ms.
inline constexpr auto PortRowDefinitions = std::to_array<PortRowDefinition>({
    // clang-format off
    // {row, reply wait in ms, name,
    //  {device port 1,              device port 2,              sensor port},
    //  {the sensor port's own row and name, where it has one}},
    {PortRow::SerialParameters, 20, "串口参数",
     {RegisterBlock(0x1000, 2),   RegisterBlock(0x2000, 2),   RegisterBlock(0x8000, 2)}},
    {PortRow::WorkMode, 20, "串口工作模式",
     {OneRegister(0x1002),        OneRegister(0x2002),        OneRegister(0x8002)}},
    {PortRow::TransferMode, 20, "透传模式",
     {OneRegister(0x1003),        OneRegister(0x2003),        OneRegister(0x8003)}},
    {PortRow::NetworkIp, 20, "服务器IP地址",
     {RegisterBlock(0x1010, 2),   RegisterBlock(0x2010, 2),   RegisterBlock(0x8010, 2)}},
    {PortRow::NetworkPort, 20, "服务器端口号",
     {OneRegister(0x1012),        OneRegister(0x2012),        OneRegister(0x8012)}},
    {PortRow::NetworkProtocol, 20, "网络传输协议",
     {OneRegister(0x1013),        OneRegister(0x2013),        OneRegister(0x8013)}},
    {PortRow::NetRegPkgSetting, 20, "网络注册包设置",
     {OneRegister(0x1014),        OneRegister(0x2014),        OneRegister(0x8014)}},
    {PortRow::NetRegPkgContent, 50, "网络注册包内容",
     {RegisterBlock(0x1015, 15),  RegisterBlock(0x2015, 15),  RegisterBlock(0x8015, 15)}},
    {PortRow::HBPkgPeriod, 20, "网络心跳包周期",
     {OneRegister(0x1024),        OneRegister(0x2024),        OneRegister(0x8024)}},
    {PortRow::HBPkgResponseProcess, 20, "网络心跳包响应处理",
     {OneRegister(0x1025),        OneRegister(0x2025),        OneRegister(0x8025)}},
    {PortRow::HBPkgContent, 50, "网络心跳包内容",
     {RegisterBlock(0x1026, 15),  RegisterBlock(0x2026, 15),  RegisterBlock(0x8026, 15)}},
    {PortRow::Reserved, 20, "保留寄存器",
     {OneRegister(0x1060),        OneRegister(0x2060),        OneRegister(0x1060)}},
    {PortRow::PollCommandFirst + 0, 50, "主动指令1",
     {RegisterBlock(0x1080, 14),  RegisterBlock(0x2080, 14),  RegisterBlock(0x8080, 3)},
     {PortRow::KT310FormatHead, "数据格式"}},
    {PortRow::PollCommandFirst + 1, 50, "主动指令2",
     {RegisterBlock(0x108E, 14),  RegisterBlock(0x208E, 14),  RegisterBlock(0x8400, 10)},
     {PortRow::KT310AttributeNameFirst + 0, "属性名1"}},
    {PortRow::PollCommandFirst + 2, 50, "主动指令3",
     {RegisterBlock(0x109C, 14),  RegisterBlock(0x209C, 14),  RegisterBlock(0x840A, 10)},
     {PortRow::KT310AttributeNameFirst + 1, "属性名2"}},
    {PortRow::PollCommandFirst + 3, 50, "主动指令4",
     {RegisterBlock(0x10AA, 14),  RegisterBlock(0x20AA, 14),  RegisterBlock(0x8414, 10)},
     {PortRow::KT310AttributeNameFirst + 2, "属性名3"}},
    {PortRow::PollCommandFirst + 4, 50, "主动指令5",
     {RegisterBlock(0x10B8, 14),  RegisterBlock(0x20B8, 14),  RegisterBlock(0x841E, 10)},
     {PortRow::KT310AttributeNameFirst + 3, "属性名4"}},
    {PortRow::PollCommandFirst + 5, 50, "主动指令6",
     {RegisterBlock(0x10C6, 14),  RegisterBlock(0x20C6, 14),  RegisterBlock(0x8428, 10)},
     {PortRow::KT310AttributeNameFirst + 4, "属性名5"}},
    {PortRow::DeviceJsonFirst + 0, 50, "JSON设备1",
     {OneRegister(0x1600),        OneRegister(0x2600),        OneRegister(0x8600)}},
    {PortRow::DeviceJsonFirst + 1, 50, "JSON设备2",
     {OneRegister(0x1602),        OneRegister(0x2602),        OneRegister(0x8602)}},
    {PortRow::DeviceJsonFirst + 2, 50, "JSON设备3",
     {OneRegister(0x1604),        OneRegister(0x2604),        OneRegister(0x8604)}},
    {PortRow::DeviceJsonFirst + 3, 50, "JSON设备4",
     {OneRegister(0x1606),        OneRegister(0x2606),        OneRegister(0x8606)}},
    {PortRow::DeviceJsonFirst + 4, 50, "JSON设备5",
     {OneRegister(0x1608),        OneRegister(0x2608),        RegisterBlock(0x8480, 5)},
     {PortRow::KT310KeyNameFirst + 0, "数据域名"}},
    {PortRow::DeviceJsonFirst + 5, 50, "JSON设备6",
     {OneRegister(0x160A),        OneRegister(0x260A),        RegisterBlock(0x8485, 5)},
     {PortRow::KT310KeyNameFirst + 1, "时间戳名"}},
    {PortRow::DeviceJsonFirst + 6, 50, "JSON设备7",
     {OneRegister(0x160C),        OneRegister(0x260C),        RegisterBlock(0x848A, 5)},
     {PortRow::KT310KeyNameFirst + 2, "温度值名"}},
    {PortRow::DeviceJsonFirst + 7, 50, "JSON设备8",
     {OneRegister(0x160E),        OneRegister(0x260E),        RegisterBlock(0x848F, 5)},
     {PortRow::KT310KeyNameFirst + 3, "湿度值名"}},
    {PortRow::JsonTemplateFirst + 0, 50, "JSON模板1",
     {RegisterBlock(0x1300, 12),  RegisterBlock(0x2300, 12),  RegisterBlock(0x8800, 16)},
     {PortRow::KT310AttributeValueFirst + 0, "属性值1"}},
    {PortRow::JsonTemplateFirst + 1, 50, "JSON模板2",
     {RegisterBlock(0x130C, 12),  RegisterBlock(0x230C, 12),  RegisterBlock(0x8810, 16)},
     {PortRow::KT310AttributeValueFirst + 1, "属性值2"}},
    {PortRow::JsonTemplateFirst + 2, 50, "JSON模板3",
     {RegisterBlock(0x1318, 12),  RegisterBlock(0x2318, 12),  RegisterBlock(0x8820, 16)},
     {PortRow::KT310AttributeValueFirst + 2, "属性值3"}},
    {PortRow::JsonTemplateFirst + 3, 50, "JSON模板4",
     {RegisterBlock(0x1324, 12),  RegisterBlock(0x2324, 12),  RegisterBlock(0x8830, 16)},
     {PortRow::KT310AttributeValueFirst + 3, "属性值4"}},
    {PortRow::JsonTemplateFirst + 4, 50, "JSON模板5",
     {RegisterBlock(0x1330, 12),  RegisterBlock(0x2330, 12),  RegisterBlock(0x8840, 16)},
     {PortRow::KT310AttributeValueFirst + 4, "属性值5"}},
    {PortRow::JsonTemplateFirst + 5, 50, "JSON模板6",
     {RegisterBlock(0x133C, 12),  RegisterBlock(0x233C, 12),  RegisterBlock(0x833C, 12)}},
    {PortRow::JsonTemplateFirst + 6, 50, "JSON模板7",
     {RegisterBlock(0x1348, 12),  RegisterBlock(0x2348, 12),  RegisterBlock(0x8348, 12)}},
    {PortRow::JsonTemplateFirst + 7, 50, "JSON模板8",
     {RegisterBlock(0x1354, 12),  RegisterBlock(0x2354, 12),  RegisterBlock(0x8354, 12)}},
    {PortRow::KeepAliveTime, 20, "MQTT 保活时间",
     {OneRegister(0x1120),        OneRegister(0x2120),        OneRegister(0x8120)}},
    {PortRow::ClearSession, 20, "MQTT 清理会话",
     {OneRegister(0x1121),        OneRegister(0x2121),        OneRegister(0x8121)}},
    {PortRow::ClientId, 110, "MQTT 客户端ID",
     {RegisterBlock(0x1122, 30),  RegisterBlock(0x2122, 30),  RegisterBlock(0x8122, 30)}},
    {PortRow::User, 110, "MQTT 用户名",
     {RegisterBlock(0x1140, 30),  RegisterBlock(0x2140, 30),  RegisterBlock(0x8140, 30)}},
    {PortRow::Password, 110, "MQTT 用户密码",
     {RegisterBlock(0x115E, 30),  RegisterBlock(0x215E, 30),  RegisterBlock(0x815E, 30)}},
    {PortRow::PublishTopic, 110, "MQTT 发布主题",
     {RegisterBlock(0x117C, 50),  RegisterBlock(0x217C, 50),  RegisterBlock(0x817C, 50)}},
    {PortRow::SubscribeTopic, 110, "MQTT 订阅主题",
     {RegisterBlock(0x11E0, 50),  RegisterBlock(0x21E0, 50),  RegisterBlock(0x81E0, 50)}},
    {PortRow::ThresholdSwitch, 0, "阈值上报开关",
     {OneRegister(0x8500),        OneRegister(0x8500),        OneRegister(0x8500)}},
    {PortRow::TemperatureLimits, 0, "温度阈值",
     {OneRegister(0x8501),        OneRegister(0x8501),        OneRegister(0x8501)}},
    {PortRow::HumidityLimits, 0, "湿度阈值",
     {OneRegister(0x8502),        OneRegister(0x8502),        OneRegister(0x8502)}},
    // clang-format on
});

inline constexpr auto BroadcastRowDefinitions = std::to_array<BroadcastRowDefinition>({
    {BroadcastRow::Restart, 20, "重启设备", CommandRegister(0x0000)},          // value 0x0000
    {BroadcastRow::FactoryReset, 20, "恢复出厂设置", CommandRegister(0x0001)}, // value 0x0000
    {BroadcastRow::WorkModeFirst + PortIndex::DevicePort1, 20, "端口1 串口工作模式",
     OneRegister(0x0002)},
    {BroadcastRow::WorkModeFirst + PortIndex::DevicePort2, 20, "端口2 串口工作模式",
     OneRegister(0x0003)},
    {BroadcastRow::WorkModeFirst + PortIndex::SensorPort, 20, "传感器端口 工作模式",
     OneRegister(0x8002)},
    {BroadcastRow::SlaveAddressFirst + PortIndex::DevicePort1, 20, "端口1 Modbus从机地址",
     OneRegister(0x0004)},
    {BroadcastRow::SlaveAddressFirst + PortIndex::DevicePort2, 20, "端口2 Modbus从机地址",
     OneRegister(0x0005)},
    {BroadcastRow::SlaveAddressFirst + PortIndex::SensorPort, 20, "Modbus从机地址",
     OneRegister(0x0004)},
    {BroadcastRow::DeviceId, 20, "设备ID", RegisterBlock(0x0006, 2)},
    {BroadcastRow::ReservedFirst + 0, 20, "保留寄存器", OneRegister(0x0008)},
    {BroadcastRow::ReservedFirst + 1, 20, "保留寄存器", OneRegister(0x0009)},
    {BroadcastRow::Identification, 20, "产品型号 固件版本", InputBlock(0x0000, 1)},
    {BroadcastRow::DeviceImei, 20, "设备IMEI", InputBlock(0x0001, 8)},
    {BroadcastRow::DeviceSerialNumber, 20, "设备序列号", InputBlock(0x0011, 10)},
    {BroadcastRow::SimImsi, 20, "物卡IMSI", InputBlock(0x001B, 8)},
    {BroadcastRow::SimIccid, 20, "物卡ICCID", InputBlock(0x002B, 10)},
    {BroadcastRow::SignalStrength, 20, "信号强度", InputBlock(0x0035, 1)},
    {BroadcastRow::Readings, 20, "温度 湿度", InputBlock(0x1000, 2)},
    {BroadcastRow::ConfigMode, 20, "配置模式开关", OneRegister(0xFFFF)},
    {BroadcastRow::DeviceClass, 50, "设备类别 连接串口", RegisterBlock(0xFFC1, 4)},
});

// Each entry stands where its name says, in the sensor port's words too, so that the names and
// the entries cannot drift apart.
constexpr bool EveryRowIsInItsPlace() {
    for (std::size_t at = 0; at < PortRowDefinitions.size(); ++at) {
        const PortRowDefinition& definition = PortRowDefinitions[at];
        if (definition.row != at ||
            (!definition.sensor.name.empty() && definition.sensor.row != at)) {
            return false;
        }
    }
    for (std::size_t at = 0; at < BroadcastRowDefinitions.size(); ++at) {
        if (BroadcastRowDefinitions[at].row != at) {
            return false;
        }
    }
    return true;
}

} // namespace register_rows

static_assert(register_rows::EveryRowIsInItsPlace());

inline constexpr std::size_t PortRowCount = register_rows::PortRowDefinitions.size();
inline constexpr std::size_t BroadcastRowCount = register_rows::BroadcastRowDefinitions.size();

} // namespace kelsun
