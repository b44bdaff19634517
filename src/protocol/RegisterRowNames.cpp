#include "protocol/RegisterRowNames.h"

namespace kelsun {
namespace {

// Device ports 1 and 2 (and the sensor port where it has no word of its own).
constexpr std::array<std::string_view, PortRowCount> kPortRowNames{
    "串口参数",       "串口工作模式",   "透传模式",       "服务器IP地址",   "服务器端口号",
    "网络传输协议",   "网络注册包设置", "网络注册包内容", "网络心跳包周期", "网络心跳包响应处理",
    "网络心跳包内容", "保留寄存器",     "主动指令1",      "主动指令2",      "主动指令3",
    "主动指令4",      "主动指令5",      "主动指令6",      "JSON设备1",      "JSON设备2",
    "JSON设备3",      "JSON设备4",      "JSON设备5",      "JSON设备6",      "JSON设备7",
    "JSON设备8",      "JSON模板1",      "JSON模板2",      "JSON模板3",      "JSON模板4",
    "JSON模板5",      "JSON模板6",      "JSON模板7",      "JSON模板8",      "MQTT 保活时间",
    "MQTT 清理会话",  "MQTT 客户端ID",  "MQTT 用户名",    "MQTT 用户密码",  "MQTT 发布主题",
    "MQTT 订阅主题",  "阈值上报开关",   "温度阈值",       "湿度阈值"};

// The sensor port's own rows: the KT310-C reporting format page.
struct SensorRowName {
    std::size_t row;
    std::string_view name;
};
constexpr std::array<SensorRowName, 15> kSensorRowNames{{
    {PortRow::KT310FormatHead, "数据格式"},
    {PortRow::KT310AttributeNameFirst + 0, "属性名1"},
    {PortRow::KT310AttributeNameFirst + 1, "属性名2"},
    {PortRow::KT310AttributeNameFirst + 2, "属性名3"},
    {PortRow::KT310AttributeNameFirst + 3, "属性名4"},
    {PortRow::KT310AttributeNameFirst + 4, "属性名5"},
    {PortRow::KT310KeyNameFirst + 0, "数据域名"},
    {PortRow::KT310KeyNameFirst + 1, "时间戳名"},
    {PortRow::KT310KeyNameFirst + 2, "温度值名"},
    {PortRow::KT310KeyNameFirst + 3, "湿度值名"},
    {PortRow::KT310AttributeValueFirst + 0, "属性值1"},
    {PortRow::KT310AttributeValueFirst + 1, "属性值2"},
    {PortRow::KT310AttributeValueFirst + 2, "属性值3"},
    {PortRow::KT310AttributeValueFirst + 3, "属性值4"},
    {PortRow::KT310AttributeValueFirst + 4, "属性值5"},
}};

constexpr std::array<std::string_view, PortCount> kPortNames{"端口1", "端口2", "传感器端口"};

constexpr std::array<std::string_view, BroadcastRowCount> kBroadcastRowNames{
    "重启设备",
    "恢复出厂设置",
    "端口1 串口工作模式",
    "端口2 串口工作模式",
    "传感器端口 工作模式",
    "端口1 Modbus从机地址",
    "端口2 Modbus从机地址",
    "Modbus从机地址",
    "设备ID",
    "保留寄存器",
    "保留寄存器",
    "产品型号 固件版本",
    "设备IMEI",
    "设备序列号",
    "物卡IMSI",
    "物卡ICCID",
    "信号强度",
    "温度 湿度",
    "配置模式开关",
    "设备类别 连接串口",
};

bool Holds(const RegisterEntry& row, std::uint16_t address) {
    return address >= row.address && address - row.address < row.count;
}

} // namespace

// Port, then row, as the register tables are indexed [port][row].
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string PortRowName(std::size_t port, std::size_t row) {
    if (row >= PortRowCount) {
        return {};
    }
    if (port == PortIndex::SensorPort) {
        for (const SensorRowName& sensor : kSensorRowNames) {
            if (sensor.row == row) {
                return std::string(sensor.name);
            }
        }
    }
    return std::string(kPortRowNames[row]);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): port, then row, as PortRowName.
std::string QualifiedPortRowName(std::size_t port, std::size_t row) {
    if (port >= PortCount || row >= PortRowCount) {
        return {};
    }
    if (row >= PortRow::ThresholdSwitch) {
        return PortRowName(port, row);
    }
    return std::string(kPortNames[port]) + " " + PortRowName(port, row);
}

std::string_view BroadcastRowName(std::size_t row) {
    return row < kBroadcastRowNames.size() ? kBroadcastRowNames[row] : std::string_view();
}

std::string RegisterMeaning(std::uint8_t function, std::uint16_t address) {
    const bool input = function == ModbusFunction::ReadInputRegisters;
    if (!input) {
        for (std::size_t port = 0; port < PortCount; ++port) {
            for (std::size_t row = 0; row < PortRowCount; ++row) {
                if (Holds(PortRegisterTable[port][row], address)) {
                    return QualifiedPortRowName(port, row);
                }
            }
        }
    }
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        const RegisterEntry& entry = BroadcastRegisterTable[row];
        const bool inputRow = entry.readFunction == ModbusFunction::ReadInputRegisters;
        if (inputRow == input && Holds(entry, address)) {
            return std::string(kBroadcastRowNames[row]);
        }
    }
    return {};
}

} // namespace kelsun
