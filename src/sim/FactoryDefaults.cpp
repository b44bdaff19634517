#include "sim/FactoryDefaults.h"

#include "common/BigEndian.h"
#include "protocol/Crc16.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/RegisterMap.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t BroadcastAddressOf(std::size_t row) {
    return BroadcastRegisterTable[row].address;
}

void SetText(RegisterStore& store, std::size_t row, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    store.SetBytes(RegisterSpace::Input, BroadcastAddressOf(row), std::span(bytes, text.size()));
}

bool HasPort(const ModelDescriptor& profile, std::size_t port) {
    return ((profile.portMask >> port) & 1U) != 0;
}

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A DecimalCode: sign in bit 15, decimal places in bits 13-14, the digits without the
// point in bits 0-12; the value is magnitude / 10^places. A value without a code does not compile.
consteval std::uint16_t Decimal(bool negative, unsigned places, unsigned magnitude) {
    if (places > 3 || magnitude > 0x1FFF) {
        throw "no DecimalCode for this value";
    }
    return static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | (places << 13) | magnitude);
}

// Writes the rows of one port through that port's register table. Every write stays within its
// row; text and counted rows are zero-padded to the row's end.
class PortRows {
public:
    PortRows(RegisterStore& store, std::size_t port)
        : store_(store), rows_(PortRegisterTable[port]) {}

    void Row(std::size_t row, std::span<const std::uint8_t> bytes) {
        const std::size_t size = std::min(bytes.size(), RowSize(row));
        store_.SetBytes(RegisterSpace::Holding, rows_[row].address, bytes.first(size));
    }
    void Word(std::size_t row, std::uint16_t value) {
        store_.Set(RegisterSpace::Holding, rows_[row].address, value);
    }
    // A one-byte field in the high byte of its register, 0 in the low byte.
    void HighByte(std::size_t row, std::uint8_t value) {
        Word(row, static_cast<std::uint16_t>(value << 8));
    }
    // A zero-terminated text, cut so that at least one zero byte stays in the row.
    void Text(std::size_t row, std::string_view text) {
        Bytes padded(RowSize(row), 0);
        std::copy_n(text.begin(), std::min(text.size(), padded.size() - 1), padded.begin());
        Row(row, padded);
    }
    // A counted content: its length byte, then the bytes.
    void Counted(std::size_t row, std::span<const std::uint8_t> content) {
        Bytes padded(RowSize(row), 0);
        const std::size_t size = std::min(content.size(), padded.size() - 1);
        padded[0] = static_cast<std::uint8_t>(size);
        std::copy_n(content.begin(), size, padded.begin() + 1);
        Row(row, padded);
    }

private:
    std::size_t RowSize(std::size_t row) const { return std::size_t{2} * rows_[row].count; }

    RegisterStore& store_;
    const std::array<RegisterEntry, PortRowCount>& rows_;
};

// ---- the entry lists of a device port ----

// A JSON device entry: an attached Modbus device and the templates its reports use.
struct JsonDevice {
    std::uint8_t address;
    std::uint8_t templates; // bit k: template k + 1
};
constexpr std::array<JsonDevice, 3> FactoryJsonDevices{{
    {0x01, 0x03}, // templates 1 and 2
    {0x02, 0x04}, // template 3
    {0x03, 0x08}, // template 4
}};

struct JsonTemplatePlan {
    std::string_view key;
    std::uint16_t registerAddress;
    std::uint8_t dataType; // 0 uint16, 1 int16, 2 uint32, 3 int32, 4 bool, 5 float16, 6 float32
    std::uint8_t decimalPlaces; // 0-3
    std::uint8_t dataOrder;     // 0 ABCD, 1 BADC, 2 CDAB, 3 DCBA
    std::uint16_t a, b, tl, th; // DecimalCode
};
constexpr std::array<JsonTemplatePlan, 4> FactoryTemplates{{
    // result = 0.1 X + 0, reported at or below -10 or above 50
    {"temp", 0x0000, 1, 0, 0, Decimal(false, 1, 1), 0x0000, Decimal(true, 0, 10),
     Decimal(false, 0, 50)},
    // result = 0.1 X, reported at or below 20 or above 85.5
    {"humi", 0x0001, 0, 0, 0, Decimal(false, 1, 1), 0x0000, Decimal(false, 0, 20),
     Decimal(false, 1, 855)},
    // float32, two places, CDAB: result = 1.25 X - 0.5, reported at or below 0.001 or above 1000
    {"pressure", 0x0010, 6, 2, 2, Decimal(false, 2, 125), Decimal(true, 1, 5), Decimal(false, 3, 1),
     Decimal(false, 0, 1000)},
    {"valve", 0x0000, 4, 0, 0, Decimal(false, 0, 1), 0x0000, 0x0000, 0x0000},
}};

Bytes TemplateEntry(const JsonTemplatePlan& plan) {
    constexpr std::size_t kEntrySize = 24;
    constexpr std::size_t kMaxKey = 10;
    Bytes entry(kEntrySize, 0);
    const std::size_t keyLength = std::min(plan.key.size(), kMaxKey);
    entry[0] = static_cast<std::uint8_t>(keyLength);
    std::copy_n(plan.key.begin(), keyLength, entry.begin() + 1);
    WriteU16BE(&entry[11], plan.registerAddress);
    entry[13] = static_cast<std::uint8_t>((plan.decimalPlaces << 6) | plan.dataType);
    entry[14] = plan.dataOrder;
    WriteU16BE(&entry[15], plan.a);
    WriteU16BE(&entry[17], plan.b);
    WriteU16BE(&entry[19], plan.tl);
    WriteU16BE(&entry[21], plan.th);
    return entry;
}

namespace poll_flags {
constexpr std::uint8_t Json = 0x01;            // bits 0-1: report format "JSON 格式1"
constexpr std::uint8_t PassThrough = 0x04;     // bits 2-3: downstream "数据透传"
constexpr std::uint8_t TcpToRtu = 0x08;        // bits 2-3: downstream "Modbus TCP  转 RTU"
constexpr std::uint8_t TimeStamp = 0x10;       // bit 4
constexpr std::uint8_t DeviceId = 0x20;        // bit 5
constexpr std::uint8_t FirmwareVersion = 0x40; // bit 6
} // namespace poll_flags

struct PollPlan {
    std::uint16_t periodSeconds;
    std::uint8_t reportCount; // 1-10
    std::uint8_t timingDelay; // bits 0-6 value 1-127, bit 7 minutes
    std::uint8_t formatFlags;
    std::array<std::uint8_t, 6> request; // a Modbus read request without its CRC
};
constexpr std::array<PollPlan, 3> FactoryPollCommands{{
    // every 60 s, three readings per report, 5 s delay, JSON with time stamp and device ID:
    // read 2 holding registers from 0 of device 1
    {.periodSeconds = 60,
     .reportCount = 3,
     .timingDelay = 5,
     .formatFlags = poll_flags::Json | poll_flags::TimeStamp | poll_flags::DeviceId,
     .request = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02}},
    // every 300 s, two per report, 2 min delay, JSON with the firmware version, downstream passed
    // through: read 4 input registers from 0x10 of device 2
    {.periodSeconds = 300,
     .reportCount = 2,
     .timingDelay = 0x80 | 2,
     .formatFlags = poll_flags::Json | poll_flags::PassThrough | poll_flags::FirmwareVersion,
     .request = {0x02, 0x04, 0x00, 0x10, 0x00, 0x04}},
    // every 120 s, one per report, 10 s delay, Modbus TCP to RTU downstream, time stamp: read 16
    // coils from 0 of device 3
    {.periodSeconds = 120,
     .reportCount = 1,
     .timingDelay = 10,
     .formatFlags = poll_flags::TcpToRtu | poll_flags::TimeStamp,
     .request = {0x03, 0x01, 0x00, 0x00, 0x00, 0x10}},
}};

// One 28-byte poll command entry. `reportCount` false: firmware that takes none (byte 2 is 0).
// `json` false: the report format bits say "数据透传".
Bytes PollEntry(const PollPlan& plan, bool reportCount, bool json) {
    constexpr std::size_t kEntrySize = 28;
    constexpr std::size_t kCommandOffset = 7;
    Bytes entry(kEntrySize, 0);
    WriteU16BE(&entry[0], plan.periodSeconds);
    entry[2] = reportCount ? plan.reportCount : 0;
    entry[3] = plan.timingDelay;
    entry[4] = json ? plan.formatFlags : static_cast<std::uint8_t>(plan.formatFlags & ~0x03U);
    // The template selection of the JSON device this command reads, as the poll page looks it up.
    for (const JsonDevice& device : FactoryJsonDevices) {
        if (device.address == plan.request[0]) {
            entry[5] = device.templates;
            break;
        }
    }
    entry[6] = static_cast<std::uint8_t>(plan.request.size() + Crc16Size);
    std::copy(plan.request.begin(), plan.request.end(), entry.begin() + kCommandOffset);
    AppendCrc16(std::span(entry).subspan(kCommandOffset), plan.request.size());
    return entry;
}

// ---- the settings of one port ----

struct NetworkPlan {
    std::uint8_t baudRateIndex; // 2 = 9600, 3 = 19200
    std::uint8_t workMode;      // 0 configuration, 1 transparent, 2 active commands
    std::uint8_t protocol;      // 0 TCP, 1 UDP, 2 MQTT
    std::array<std::uint8_t, 4> serverIp;
    std::uint16_t serverPort;
    std::uint8_t transModeFlags; // bits 0-3 upstream format, 5 firmware, 6 device ID, 7 time stamp
    std::uint8_t downstream;     // 0-3; 3 "Modbus JSON 转 RTU"
    std::uint16_t heartbeatPeriod;
    std::uint8_t heartbeatResponse; // 0-3
    std::uint16_t keepAlive;
    std::uint8_t clearSession;
    bool jsonReports; // the poll commands report in JSON (brings in the JSON pages)
};

// Port 1: active commands over MQTT with JSON reports; port 2: transparent mode over TCP with
// Modbus JSON downstream (the JSON pages come with it).
constexpr NetworkPlan GatewayPort1{.baudRateIndex = 2,
                                   .workMode = 2,
                                   .protocol = 2,
                                   .serverIp = {192, 168, 1, 10},
                                   .serverPort = 1883,
                                   .transModeFlags = 0x80, // pass-through, time stamp
                                   .downstream = 0,
                                   .heartbeatPeriod = 60,
                                   .heartbeatResponse = 0,
                                   .keepAlive = 60,
                                   .clearSession = 1,
                                   .jsonReports = true};
constexpr NetworkPlan GatewayPort2{.baudRateIndex = 3,
                                   .workMode = 1,
                                   .protocol = 0,
                                   .serverIp = {192, 168, 1, 20},
                                   .serverPort = 8080,
                                   .transModeFlags = 0x61, // RTU to TCP, device ID, firmware
                                   .downstream = 3,
                                   .heartbeatPeriod = 120,
                                   .heartbeatResponse = 1,
                                   .keepAlive = 120,
                                   .clearSession = 0,
                                   .jsonReports = true};
// The RV sensor, whose reading takes no JSON pages: pass-through reports over TCP, and transparent
// mode over UDP with downstream data passed through.
constexpr NetworkPlan RvPort1 = [] {
    NetworkPlan plan = GatewayPort1;
    plan.protocol = 0;
    plan.serverPort = 8080;
    plan.jsonReports = false;
    return plan;
}();
constexpr NetworkPlan RvPort2 = [] {
    NetworkPlan plan = GatewayPort2;
    plan.protocol = 1;
    plan.serverPort = 5000;
    plan.downstream = 1;
    plan.jsonReports = false;
    return plan;
}();
// The KT310-C's port "--": work mode 1, as the utility sets it for this sensor, over UDP.
constexpr NetworkPlan Kt310cPort{.baudRateIndex = 2,
                                 .workMode = 1,
                                 .protocol = 1,
                                 .serverIp = {10, 0, 0, 5},
                                 .serverPort = 5683,
                                 .transModeFlags = 0x00,
                                 .downstream = 0,
                                 .heartbeatPeriod = 300,
                                 .heartbeatResponse = 0,
                                 .keepAlive = 60,
                                 .clearSession = 1,
                                 .jsonReports = false};

const NetworkPlan& PlanOf(const ModelDescriptor& profile, std::size_t port) {
    if (port == PortIndex::SensorPort) {
        return Kt310cPort;
    }
    if (profile.type == DeviceType::Rv) {
        return port == PortIndex::DevicePort1 ? RvPort1 : RvPort2;
    }
    return port == PortIndex::DevicePort1 ? GatewayPort1 : GatewayPort2;
}

void LoadNetworkRows(PortRows& rows, const ModelDescriptor& profile, std::size_t port,
                     const NetworkPlan& plan) {
    const std::string model(profile.commandLineName);
    const std::string number = std::to_string(port + 1);
    // Baud-rate index; 8 data bits, no parity, 1 stop bit (index 0 of their one-entry lists).
    rows.Row(PortRow::SerialParameters, std::array<std::uint8_t, 4>{plan.baudRateIndex, 0, 0, 0});
    rows.Word(PortRow::TransferMode,
              static_cast<std::uint16_t>((plan.transModeFlags << 8) | plan.downstream));
    rows.Row(PortRow::NetworkIp, plan.serverIp);
    rows.Word(PortRow::NetworkPort, plan.serverPort);
    rows.HighByte(PortRow::NetworkProtocol, plan.protocol);
    rows.HighByte(PortRow::NetRegPkgSetting, 0); // user-defined content
    rows.Counted(PortRow::NetRegPkgContent, BytesOf("REG:" + model + "-" + number));
    rows.Word(PortRow::HBPkgPeriod, plan.heartbeatPeriod);
    rows.Word(PortRow::HBPkgResponseProcess, plan.heartbeatResponse); // low byte
    // An odd-length heartbeat: two bytes that are no text, then "HB" and the port number.
    rows.Counted(PortRow::HBPkgContent,
                 Bytes{0xFE, 0x01, 'H', 'B', static_cast<std::uint8_t>('0' + port + 1)});
    rows.Word(PortRow::KeepAliveTime, plan.keepAlive);
    rows.HighByte(PortRow::ClearSession, plan.clearSession);
    rows.Text(PortRow::ClientId, model + "-" + number + "-" + SimulatedImei);
    rows.Text(PortRow::User, "kelsun");
    rows.Text(PortRow::Password, "Kelsun#" + model);
    rows.Text(PortRow::PublishTopic, "kelsun/" + model + "/" + SimulatedImei + "/up/" + number);
    rows.Text(PortRow::SubscribeTopic, "kelsun/" + model + "/" + SimulatedImei + "/down/" + number);
}

void LoadEntryLists(PortRows& rows, const NetworkPlan& plan, std::uint8_t firmware) {
    const bool reportCount = firmware >= FirstFirmwareWithReportCount;
    for (std::size_t i = 0; i < FactoryPollCommands.size(); ++i) {
        rows.Row(PortRow::PollCommandFirst + i,
                 PollEntry(FactoryPollCommands[i], reportCount, plan.jsonReports));
    }
    for (std::size_t i = 0; i < FactoryJsonDevices.size(); ++i) {
        rows.Row(PortRow::DeviceJsonFirst + i,
                 std::array<std::uint8_t, 2>{FactoryJsonDevices[i].address,
                                             FactoryJsonDevices[i].templates});
    }
    for (std::size_t i = 0; i < FactoryTemplates.size(); ++i) {
        rows.Row(PortRow::JsonTemplateFirst + i, TemplateEntry(FactoryTemplates[i]));
    }
}

// ---- the KT310-C reporting format and thresholds ----

// "位置" (location) and "一号仓库" (warehouse one) in code page 936.
constexpr std::string_view GbkLocation = "\xCE\xBB\xD6\xC3";
constexpr std::string_view GbkWarehouseOne = "\xD2\xBB\xBA\xC5\xB2\xD6\xBF\xE2";

namespace attribute_type {
constexpr std::uint8_t Custom = 1;
constexpr std::uint8_t DeviceId = 2;
constexpr std::uint8_t FirmwareVersion = 3;
} // namespace attribute_type

struct AttributePlan {
    std::string_view name;
    std::uint8_t type;
    std::string_view value; // for the custom type
};
constexpr std::array<AttributePlan, 3> FactoryAttributes{{
    {"devid", attribute_type::DeviceId, ""},
    {GbkLocation, attribute_type::Custom, GbkWarehouseOne},
    {"fw", attribute_type::FirmwareVersion, ""},
}};
constexpr std::array<std::string_view, 4> FactoryKeyNames{"data", "time", "temp", "humi"};

void LoadKt310Rows(PortRows& rows) {
    // Collect every 300 s, two readings per report, reserved 0, JSON with time stamp and device
    // ID, the IMEI as extra.
    constexpr std::uint8_t kJsonFormat = 0x01;
    constexpr std::uint8_t kTimeStamp = 0x10;
    constexpr std::uint8_t kDeviceId = 0x20;
    constexpr std::uint8_t kImei = 0x01;
    rows.Row(
        PortRow::KT310FormatHead,
        std::array<std::uint8_t, 6>{0x01, 0x2C, 2, 0, kJsonFormat | kTimeStamp | kDeviceId, kImei});
    for (std::size_t i = 0; i < FactoryAttributes.size(); ++i) {
        const AttributePlan& attribute = FactoryAttributes[i];
        rows.Text(PortRow::KT310AttributeNameFirst + i, attribute.name);
        Bytes value{attribute.type, 0};
        value.insert(value.end(), attribute.value.begin(), attribute.value.end());
        rows.Row(PortRow::KT310AttributeValueFirst + i, value);
    }
    for (std::size_t i = 0; i < FactoryKeyNames.size(); ++i) {
        rows.Text(PortRow::KT310KeyNameFirst + i, FactoryKeyNames[i]);
    }
    // Threshold reporting on; below 5 or above 35 degrees, below 20 or above 80 percent.
    rows.Row(PortRow::ThresholdSwitch, std::array<std::uint8_t, 2>{0, 1});
    rows.Row(PortRow::TemperatureLimits, std::array<std::uint8_t, 2>{5, 35});
    rows.Row(PortRow::HumidityLimits, std::array<std::uint8_t, 2>{20, 80});
}

void LoadPortDefaults(RegisterStore& store, const ModelDescriptor& profile, std::size_t port,
                      const DeviceSettings& settings) {
    const NetworkPlan& plan = PlanOf(profile, port);
    PortRows rows(store, port);
    LoadNetworkRows(rows, profile, port, plan);
    if (port == PortIndex::SensorPort) {
        LoadKt310Rows(rows);
    } else {
        LoadEntryLists(rows, plan, settings.firmware.value_or(profile.defaultFirmware));
    }
    store.Set(RegisterSpace::Holding, RegisterMap::WorkModeRegister(port),
              static_cast<std::uint16_t>(plan.workMode << 8));
    store.Set(RegisterSpace::Holding, RegisterMap::SlaveAddressRegister(port),
              static_cast<std::uint16_t>(settings.slaveAddress << 8));
}

} // namespace

std::size_t ConnectedPort(const DeviceSettings& settings) {
    const ModelDescriptor& profile = ModelOf(settings.model);
    if (settings.connectedPort && *settings.connectedPort < PortCount &&
        HasPort(profile, *settings.connectedPort)) {
        return *settings.connectedPort;
    }
    return profile.defaultPort;
}

void LoadIdentity(RegisterStore& store, const DeviceSettings& settings) {
    const ModelDescriptor& profile = ModelOf(settings.model);
    const std::uint8_t firmware = settings.firmware.value_or(profile.defaultFirmware);
    store.Set(RegisterSpace::Input, BroadcastAddressOf(BroadcastRow::Identification),
              static_cast<std::uint16_t>((ProductCodeOf(profile.type) << 8) | firmware));
    SetText(store, BroadcastRow::DeviceImei, SimulatedImei);
    SetText(store, BroadcastRow::DeviceSerialNumber,
            "SN" + std::string(profile.commandLineName) + "0000000001");
    SetText(store, BroadcastRow::SimImsi, SimulatedImsi);
    SetText(store, BroadcastRow::SimIccid, SimulatedIccid);
    store.Set(RegisterSpace::Input, BroadcastAddressOf(BroadcastRow::SignalStrength),
              static_cast<std::uint16_t>(SimulatedSignalLevel << 8));
    if (profile.hasReadings) {
        const std::uint16_t readings = BroadcastAddressOf(BroadcastRow::Readings);
        store.Set(RegisterSpace::Input, readings, SimulatedTemperature);
        store.Set(RegisterSpace::Input, static_cast<std::uint16_t>(readings + 1),
                  SimulatedHumidity);
    }
}

void LoadFactoryDefaults(RegisterStore& store, const DeviceSettings& settings) {
    const ModelDescriptor& profile = ModelOf(settings.model);
    store.ClearHolding();
    for (std::size_t port = 0; port < PortCount; ++port) {
        if (HasPort(profile, port)) {
            LoadPortDefaults(store, profile, port, settings);
        }
    }
    std::array<std::uint8_t, 4> deviceId{};
    WriteU16BE(deviceId.data(), static_cast<std::uint16_t>(FactoryDeviceId >> 16));
    WriteU16BE(deviceId.data() + 2, static_cast<std::uint16_t>(FactoryDeviceId & 0xFFFF));
    store.SetBytes(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::DeviceId), deviceId);

    const auto classByte = static_cast<std::uint8_t>((profile.deviceClass << kDeviceClassShift) |
                                                     ConnectedPort(settings));
    store.Set(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::DeviceClass),
              static_cast<std::uint16_t>((classByte << 8) | profile.sensorSeries));
    store.Set(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::ConfigMode), ConfigModeOff);
}

} // namespace kelsun
