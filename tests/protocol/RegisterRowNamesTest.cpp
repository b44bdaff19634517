/*
 * Compares the register row names with lists written out in the order of the table indexes.
 * PortRowName and BroadcastRowName look a name up by index, QualifiedPortRowName puts the port in
 * front where it matters, and RegisterMeaning goes the other way, from a function code and
 * register address to a name. The lists must be kept in row order, since position is the sole link
 * between a name and its row.
 */
#include "protocol/RegisterRowNames.h"

#include <gtest/gtest.h>

#include <array>

// The names are what the traffic log and the failure reports print, so each one is written out
// here as the log shows it.
namespace kelsun {
namespace {

// clang-format off
constexpr std::array<std::string_view, PortRowCount> DevicePortNames{
    "串口参数", "串口工作模式", "透传模式", "服务器IP地址", "服务器端口号", "网络传输协议",
    "网络注册包设置", "网络注册包内容", "网络心跳包周期", "网络心跳包响应处理", "网络心跳包内容",
    "保留寄存器",
    "主动指令1", "主动指令2", "主动指令3", "主动指令4", "主动指令5", "主动指令6",
    "JSON设备1", "JSON设备2", "JSON设备3", "JSON设备4", "JSON设备5", "JSON设备6", "JSON设备7",
    "JSON设备8",
    "JSON模板1", "JSON模板2", "JSON模板3", "JSON模板4", "JSON模板5", "JSON模板6", "JSON模板7",
    "JSON模板8",
    "MQTT 保活时间", "MQTT 清理会话", "MQTT 客户端ID", "MQTT 用户名", "MQTT 用户密码",
    "MQTT 发布主题", "MQTT 订阅主题",
    "阈值上报开关", "温度阈值", "湿度阈值"};

// Same row positions as the device ports, but rows 12 to 17 and 22 to 30 have other names because
// the sensor port uses them for other data. An entry left out shifts the names after it and leaves
// an empty one at the end.
constexpr std::array<std::string_view, PortRowCount> SensorPortNames{
    "串口参数", "串口工作模式", "透传模式", "服务器IP地址", "服务器端口号", "网络传输协议",
    "网络注册包设置", "网络注册包内容", "网络心跳包周期", "网络心跳包响应处理", "网络心跳包内容",
    "保留寄存器",
    "数据格式", "属性名1", "属性名2", "属性名3", "属性名4", "属性名5",
    "JSON设备1", "JSON设备2", "JSON设备3", "JSON设备4",
    "数据域名", "时间戳名", "温度值名", "湿度值名",
    "属性值1", "属性值2", "属性值3", "属性值4", "属性值5",
    "JSON模板6", "JSON模板7", "JSON模板8",
    "MQTT 保活时间", "MQTT 清理会话", "MQTT 客户端ID", "MQTT 用户名", "MQTT 用户密码",
    "MQTT 发布主题", "MQTT 订阅主题",
    "阈值上报开关", "温度阈值", "湿度阈值"};

// Rows 5 and 7 both stand for register 0x0004 yet have different names; a lookup by address gives
// row 5's, as the meaning cases expect.
constexpr std::array<std::string_view, BroadcastRowCount> BroadcastNames{
    "重启设备", "恢复出厂设置",
    "端口1 串口工作模式", "端口2 串口工作模式", "传感器端口 工作模式",
    "端口1 Modbus从机地址", "端口2 Modbus从机地址", "Modbus从机地址",
    "设备ID", "保留寄存器", "保留寄存器",
    "产品型号 固件版本", "设备IMEI", "设备序列号", "物卡IMSI", "物卡ICCID", "信号强度",
    "温度 湿度", "配置模式开关", "设备类别 连接串口"};
// clang-format on

TEST(RegisterRowNames, EachPortNamesItsRowsInItsOwnWords) {
    // Pointers let both device ports share one list; the order is that of the port index.
    const std::array<const std::array<std::string_view, PortRowCount>*, PortCount> expected{
        &DevicePortNames, &DevicePortNames, &SensorPortNames};
    for (std::size_t port = 0; port < PortCount; ++port) {
        for (std::size_t row = 0; row < PortRowCount; ++row) {
            EXPECT_EQ(PortRowName(port, row), (*expected[port])[row]) << port << "/" << row;
        }
    }
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        EXPECT_EQ(BroadcastRowName(row), BroadcastNames[row]) << row;
    }
}

TEST(RegisterRowNames, QualifiedNamesCarryThePortExceptOnSharedRows) {
    EXPECT_EQ(QualifiedPortRowName(PortIndex::DevicePort1, PortRow::SerialParameters),
              "端口1 串口参数");
    // Sensor row 22 + 1 = 23, the second of the four key names; on a device port the same row
    // would be a JSON device.
    EXPECT_EQ(QualifiedPortRowName(PortIndex::SensorPort, PortRow::KT310KeyNameFirst + 1),
              "传感器端口 时间戳名");
    EXPECT_EQ(QualifiedPortRowName(PortIndex::DevicePort2, PortRow::SubscribeTopic),
              "端口2 MQTT 订阅主题");
    for (std::size_t port = 0; port < PortCount; ++port) {
        // The threshold rows are the same registers in each port, so a port prefix would suggest a
        // difference that does not exist.
        EXPECT_EQ(QualifiedPortRowName(port, PortRow::ThresholdSwitch), "阈值上报开关");
        EXPECT_EQ(QualifiedPortRowName(port, PortRow::HumidityLimits), "湿度阈值");
    }
}

TEST(RegisterRowNames, IndexesBeyondTheTablesHaveNoName) {
    // A count used as an index is one past the end. The port and the row are each tried out of
    // range, and the answer is an empty name.
    EXPECT_EQ(PortRowName(PortIndex::DevicePort1, PortRowCount), "");
    EXPECT_EQ(QualifiedPortRowName(PortCount, PortRow::SerialParameters), "");
    EXPECT_EQ(QualifiedPortRowName(PortIndex::SensorPort, PortRowCount), "");
    EXPECT_EQ(BroadcastRowName(BroadcastRowCount), "");
}

struct MeaningCase {
    std::uint8_t function;
    std::uint16_t address;
    std::string_view meaning;
};

constexpr std::uint8_t Fn3 = ModbusFunction::ReadHoldingRegisters;
constexpr std::uint8_t Fn4 = ModbusFunction::ReadInputRegisters;
constexpr std::uint8_t Fn6 = ModbusFunction::WriteSingleRegister;
constexpr std::uint8_t Fn16 = ModbusFunction::WriteMultipleRegisters;

// Where two rows hold the same register, the port rows come before the broadcast rows and the
// lower port and row before the higher; input registers name only the identity rows.
constexpr std::array<MeaningCase, 24> MeaningCases{{
    {Fn3, 0x1000, "端口1 串口参数"},
    {Fn3, 0x1001, "端口1 串口参数"},
    {Fn4, 0x1000, "温度 湿度"},
    {Fn4, 0x1001, "温度 湿度"},
    {Fn4, 0x1002, ""},
    {Fn3, 0x1060, "端口1 保留寄存器"},
    {Fn3, 0x2060, "端口2 保留寄存器"},
    {Fn6, 0x8002, "传感器端口 串口工作模式"},
    {Fn6, 0x0004, "端口1 Modbus从机地址"},
    {Fn6, 0x0005, "端口2 Modbus从机地址"},
    {Fn6, 0x0000, "重启设备"},
    {Fn4, 0x0000, "产品型号 固件版本"},
    {Fn4, 0x0008, "设备IMEI"},
    {Fn4, 0x0009, ""},
    {Fn3, 0x0009, "保留寄存器"},
    {Fn16, 0x8409, "传感器端口 属性名1"},
    {Fn16, 0x840A, "传感器端口 属性名2"},
    {Fn3, 0x8600, "传感器端口 JSON设备1"},
    {Fn3, 0x833C, "传感器端口 JSON模板6"},
    {Fn6, 0x8500, "阈值上报开关"},
    {Fn3, 0x1211, "端口1 MQTT 订阅主题"},
    {Fn3, 0x1212, ""},
    {Fn16, 0xFFC4, "设备类别 连接串口"},
    {Fn3, 0xFFC5, ""},
}};

TEST(RegisterMeaning, NamesTheRowThatHoldsTheRegister) {
    // Many cases sit on a row's edges. The subscribe topic has 50 registers from 0x11E0, so 0x1211
    // is its last and 0x1212 belongs to no row. Sensor row 13 covers 0x8400 to 0x8409, and 0x840A
    // starts row 14. Both port 1 and the sensor port list 0x1060, and the lower port gives the
    // name.
    for (const MeaningCase& c : MeaningCases) {
        // int{} makes the function code print as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(RegisterMeaning(c.function, c.address), c.meaning)
            << int{c.function} << " " << std::hex << c.address;
    }
}

} // namespace
} // namespace kelsun
