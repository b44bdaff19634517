#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "device/ConfigWriter.h"
#include "device/DeviceView.h"
#include "device/RowWrites.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"
#include "view/TransModeControls.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kU16Max = 0xFFFF;

constexpr FieldRule kSlaveAddress =
    NumberField(BasicControl::SlaveAddressEdit, "本模块Modbus从机地址", 1, 247);
constexpr std::array<FieldRule, 1> kBasicFields{kSlaveAddress};

// A registration or heartbeat content row holds the length byte, the content and its closing zero
// byte in 15 registers.
constexpr std::uint32_t kContentMax = 28;

constexpr FieldRule kServerIp{NetworkControl::IpEdit, "服务器IP地址", FieldKind::Ipv4};
constexpr FieldRule kServerPort = NumberField(NetworkControl::PortEdit, "端口号", 1, kU16Max);
constexpr FieldRule kRegistrationContent{
    NetworkControl::RegistrationContentEdit, "网络注册包内容", FieldKind::HexBytes, 0, kContentMax,
    NetworkControl::RegistrationHexBox};
constexpr FieldRule kHeartbeatPeriod =
    NumberField(NetworkControl::HeartbeatPeriodEdit, "网络心跳包周期(秒)", 0, kU16Max);
constexpr FieldRule kHeartbeatContent{
    NetworkControl::HeartbeatContentEdit, "网络心跳包内容", FieldKind::HexBytes, 0, kContentMax,
    NetworkControl::HeartbeatHexBox};
constexpr std::array<FieldRule, 5> kNetworkFields{kServerIp, kServerPort, kRegistrationContent,
                                                  kHeartbeatPeriod, kHeartbeatContent};

constexpr FieldRule kKeepAlive = NumberField(MqttControl::KeepAliveEdit, "保活时间", 0, kU16Max);

// An MQTT text travels with two zero bytes after it, in a row of 60 or 100 bytes.
constexpr std::size_t kShortTextMax = 58;
constexpr std::size_t kLongTextMax = 98;

struct MqttText {
    FieldRule field;
    std::size_t row;
    bool (DeviceConfig::*store)(std::span<const std::uint8_t>);
};
constexpr std::array<MqttText, 5> kMqttTexts{{
    {TextField(MqttControl::ClientIdEdit, "客户端ID", kShortTextMax), PortRow::ClientId,
     &DeviceConfig::SetClient_ID},
    {TextField(MqttControl::UserEdit, "用户名", kShortTextMax), PortRow::User,
     &DeviceConfig::SetUser},
    {TextField(MqttControl::PasswordEdit, "用户密码", kShortTextMax), PortRow::Password,
     &DeviceConfig::SetPassword},
    {TextField(MqttControl::PublishTopicEdit, "发布主题", kLongTextMax), PortRow::PublishTopic,
     &DeviceConfig::SetPublish_Topic},
    {TextField(MqttControl::SubscribeTopicEdit, "订阅主题", kLongTextMax), PortRow::SubscribeTopic,
     &DeviceConfig::SetSubscribe_Topic},
}};

constexpr std::uint8_t kTimeStampFlag = 0x80;
constexpr std::uint8_t kDeviceNumberFlag = 0x40;
constexpr std::uint8_t kFirmwareVersionFlag = 0x20;

constexpr std::string_view kDeviceIdNotWritten = "设备ID不是8位十六进制数字，未写入设备ID";

std::uint16_t CheckedValue(const PageAccess& page, const FieldRule& field) {
    return static_cast<std::uint16_t>(NumberFieldValue(page, field).value_or(0));
}

// A registration or heartbeat content: the length byte m, the m content bytes and one zero byte
// to complete the last register (an odd last byte is not sent). Its field was checked.
Bytes CountedContent(const PageAccess& page, const FieldRule& field) {
    Bytes data = HexFieldValue(page, field).value_or(Bytes{});
    data.insert(data.begin(), static_cast<std::uint8_t>(data.size()));
    data.push_back(0);
    return data;
}

// In device-ID registration mode the read shows the device ID in the content field instead of
// the stored content, which the device keeps for its custom mode: it is sent only when the
// technician put something else there.
bool KeepsStoredRegistration(const DeviceSession& session, const PageAccess& page) {
    constexpr int kDeviceIdSetting = 1;
    if (page.ComboIndex(NetworkControl::RegistrationSettingList) != kDeviceIdSetting) {
        return false;
    }
    const auto shown = HexFieldValue(page, kRegistrationContent);
    const auto id = session.record.GetDevice_ID();
    return shown && std::equal(shown->begin(), shown->end(), id.begin(), id.end());
}

// Eight hex digits or nothing: any other text leaves the device ID as it is, and says so.
bool WriteDeviceId(DeviceSession& session, const PageAccess& page) {
    const std::string text = page.Text(BasicControl::DeviceIdEdit);
    // A non-hex character would go out as a made-up byte.
    if (text.size() != 2 * DeviceConfig::kDeviceIdSize || !IsHexText(text)) {
        session.operation.log.LogStatus(kDeviceIdNotWritten);
        return true;
    }
    Bytes id(DeviceConfig::kDeviceIdSize);
    HexTextToBytes(text, id.data());
    const std::array<RowWrite, 1> row{{{RowTarget::Broadcast, BroadcastRow::DeviceId, id,
                                        [id](DeviceConfig& record) { record.SetDevice_ID(id); }}}};
    return WriteRows(session, kPageBasic, row);
}

// The device goes on without its work mode being taken; the status line still says so.
void WriteWorkMode(DeviceSession& session, const PageAccess& page) {
    const std::uint8_t mode = ListIndexByte(page, BasicControl::WorkModeList);
    const Bytes data{mode, 0};
    const LinkResult result = session.Write(PortRow::WorkMode, data);
    if (result.Ok()) {
        session.record.SetWorkMode(mode);
        return;
    }
    session.ReportFailure(FailedAction::Write, kPageBasic, PortRow::WorkMode, result);
}

} // namespace

void WriteBasic(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageBasic);
    if (!FieldsWritable(session, kPageBasic, kBasicFields) || !WriteDeviceId(session, page)) {
        return;
    }
    const std::array<RowWrite, 1> serial{
        {{RowTarget::Port, PortRow::SerialParameters,
          Bytes{ListIndexByte(page, BasicControl::BaudRateList),
                ListIndexByte(page, BasicControl::DataBitsList),
                ListIndexByte(page, BasicControl::ParityList),
                ListIndexByte(page, BasicControl::StopBitsList)}}}};
    if (!WriteRows(session, kPageBasic, serial)) {
        return;
    }
    WriteWorkMode(session, page);
    if (session.Ended()) {
        return;
    }
    const auto address = static_cast<std::uint8_t>(CheckedValue(page, kSlaveAddress));
    const std::array<RowWrite, 1> slave{
        {{RowTarget::Broadcast, BroadcastRow::SlaveAddressFirst + session.record.GetCOM_NO(),
          Bytes{address, 0},
          [address](DeviceConfig& record) { record.SetModbus_Slave_Address(address); }}}};
    WriteRows(session, kPageBasic, slave);
}

void WriteNetwork(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageNetwork);
    if (!FieldsWritable(session, kPageNetwork, kNetworkFields)) {
        return;
    }
    const std::uint8_t protocol = ListIndexByte(page, NetworkControl::ProtocolList);
    const auto ip = IpFieldValue(page, kServerIp).value_or(std::array<std::uint8_t, 4>{});
    const std::uint16_t port = CheckedValue(page, kServerPort);
    const std::uint8_t setting = ListIndexByte(page, NetworkControl::RegistrationSettingList);
    const std::uint16_t period = CheckedValue(page, kHeartbeatPeriod);
    const std::uint8_t response = ListIndexByte(page, NetworkControl::HeartbeatResponseList);
    const Bytes registration = CountedContent(page, kRegistrationContent);
    const Bytes heartbeat = CountedContent(page, kHeartbeatContent);
    const RowWrite protocolRow{RowTarget::Port, PortRow::NetworkProtocol, Bytes{protocol, 0},
                               [protocol](DeviceConfig& r) { r.SetNetwork_Protocol(protocol); }};
    std::vector<RowWrite> rows{
        protocolRow,
        {RowTarget::Port, PortRow::NetworkIp, Bytes(ip.begin(), ip.end()),
         [ip](DeviceConfig& r) { r.SetNetwork_IP(ip); }},
        {RowTarget::Port, PortRow::NetworkPort, BigEndianBytes(port),
         [port](DeviceConfig& r) { r.SetNetwork_PORT(port); }},
        protocolRow,
        {RowTarget::Port, PortRow::NetRegPkgSetting, Bytes{setting, 0},
         [setting](DeviceConfig& r) { r.SetNetRegPkgSetting(setting); }},
    };
    if (!KeepsStoredRegistration(session, page)) {
        rows.push_back({RowTarget::Port, PortRow::NetRegPkgContent, registration,
                        [registration](DeviceConfig& r) {
                            r.SetNetRegPkgContent(
                                std::span(registration).first(registration.size() - 1));
                        }});
    }
    rows.insert(rows.end(),
                {
                    {RowTarget::Port, PortRow::HBPkgPeriod, BigEndianBytes(period),
                     [period](DeviceConfig& r) { r.SetHBPkgPeriod(period); }},
                    {RowTarget::Port, PortRow::HBPkgResponseProcess, Bytes{0, response},
                     [response](DeviceConfig& r) { r.SetHBPkgResponseProcess(response); }},
                    {RowTarget::Port, PortRow::HBPkgContent, heartbeat,
                     [heartbeat](DeviceConfig& r) {
                         r.SetHBPkgContent(std::span(heartbeat).first(heartbeat.size() - 1));
                     }},
                });
    WriteRows(session, kPageNetwork, rows);
}

void WriteMqtt(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageMqtt);
    std::array<FieldRule, kMqttTexts.size() + 1> fields{kKeepAlive};
    std::transform(kMqttTexts.begin(), kMqttTexts.end(), fields.begin() + 1,
                   [](const MqttText& text) { return text.field; });
    if (!FieldsWritable(session, kPageMqtt, fields)) {
        return;
    }
    std::vector<RowWrite> rows;
    for (const MqttText& text : kMqttTexts) {
        Bytes data;
        const std::string value = page.Text(text.field.controlId);
        data.assign(value.begin(), value.end());
        data.insert(data.end(), 2, 0);
        const auto store = text.store;
        rows.push_back({RowTarget::Port, text.row, data,
                        [data, store](DeviceConfig& r) { (r.*store)(data); }});
    }
    const std::uint16_t keepAlive = CheckedValue(page, kKeepAlive);
    const std::uint8_t clearSession = ListIndexByte(page, MqttControl::ClearSessionList);
    rows.push_back({RowTarget::Port, PortRow::KeepAliveTime, BigEndianBytes(keepAlive),
                    [keepAlive](DeviceConfig& r) { r.SetKeep_Alive_Time(keepAlive); }});
    rows.push_back({RowTarget::Port, PortRow::ClearSession, Bytes{clearSession, 0},
                    [clearSession](DeviceConfig& r) { r.SetClear_Session(clearSession); }});
    WriteRows(session, kPageMqtt, rows);
}

void WriteTransMode(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageTransMode);
    std::uint8_t flags = ListIndexByte(page, TransModeControl::UpstreamFormatList);
    for (const auto& [box, flag] :
         {std::pair{TransModeControl::TimeStampBox, kTimeStampFlag},
          std::pair{TransModeControl::DeviceNumberBox, kDeviceNumberFlag},
          std::pair{TransModeControl::FirmwareVersionBox, kFirmwareVersionFlag}}) {
        if (page.Checked(box)) {
            flags = static_cast<std::uint8_t>(flags | flag);
        }
    }
    const std::uint8_t downstream = ListIndexByte(page, TransModeControl::DownstreamList);
    const std::array<RowWrite, 1> row{
        {{RowTarget::Port, PortRow::TransferMode, Bytes{flags, downstream},
          [flags, downstream](DeviceConfig& r) {
              r.SetTransModeFlags(flags);
              r.SetDownDataProcess(downstream);
          }}}};
    WriteRows(session, kPageTransMode, row);
}

} // namespace kelsun
