#include "common/HexText.h"
#include "common/IpAddressText.h"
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
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kU16Max = 0xFFFF;

constexpr NumberField kSlaveAddress{BasicControl::SlaveAddressEdit, "本模块Modbus从机地址", 1, 247};
constexpr std::array<NumberField, 1> kBasicNumbers{kSlaveAddress};

constexpr NumberField kServerPort{NetworkControl::PortEdit, "端口号", 1, kU16Max};
constexpr NumberField kHeartbeatPeriod{NetworkControl::HeartbeatPeriodEdit, "网络心跳包周期(秒)", 0,
                                       kU16Max};
constexpr std::array<NumberField, 2> kNetworkNumbers{kServerPort, kHeartbeatPeriod};

constexpr NumberField kKeepAlive{MqttControl::KeepAliveEdit, "保活时间", 0, kU16Max};
constexpr std::array<NumberField, 1> kMqttNumbers{kKeepAlive};

// An MQTT text travels with two zero bytes after it, in a row of 60 or 100 bytes.
constexpr std::size_t kShortTextMax = 58;
constexpr std::size_t kLongTextMax = 98;

struct MqttText {
    TextField field;
    std::size_t row;
    bool (DeviceConfig::*store)(std::span<const std::uint8_t>);
};
constexpr std::array<MqttText, 5> kMqttTexts{{
    {{MqttControl::ClientIdEdit, "客户端ID", kShortTextMax},
     PortRow::ClientId,
     &DeviceConfig::SetClient_ID},
    {{MqttControl::UserEdit, "用户名", kShortTextMax}, PortRow::User, &DeviceConfig::SetUser},
    {{MqttControl::PasswordEdit, "用户密码", kShortTextMax},
     PortRow::Password,
     &DeviceConfig::SetPassword},
    {{MqttControl::PublishTopicEdit, "发布主题", kLongTextMax},
     PortRow::PublishTopic,
     &DeviceConfig::SetPublish_Topic},
    {{MqttControl::SubscribeTopicEdit, "订阅主题", kLongTextMax},
     PortRow::SubscribeTopic,
     &DeviceConfig::SetSubscribe_Topic},
}};

constexpr std::uint8_t kTimeStampFlag = 0x80;
constexpr std::uint8_t kDeviceNumberFlag = 0x40;
constexpr std::uint8_t kFirmwareVersionFlag = 0x20;

constexpr std::string_view kDeviceIdNotWritten = "设备ID不是8位十六进制数字，未写入设备ID";

std::uint16_t CheckedValue(const PageAccess& page, const NumberField& field) {
    return static_cast<std::uint16_t>(NumberFieldValue(page, field).value_or(0));
}

// A registration or heartbeat content: the length byte m, the m content bytes and one zero byte
// to complete the last register (an odd last byte is not sent). Plain text is turned into hex
// digits first, as the Network page shows it.
// The content's edit, then the box that says its text is hex, as the page pairs them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Bytes CountedContent(const PageAccess& page, int editId, int hexBoxId) {
    const std::string text = page.Text(editId);
    const std::string hex = page.Checked(hexBoxId) ? text : AsciiToHexText(text);
    Bytes data(hex.size() / 2 + 2, 0);
    const std::size_t length = HexTextToBytes(hex, data.data() + 1);
    // A content too long for its length byte is far too long for its row, which refuses it.
    data[0] = static_cast<std::uint8_t>(length);
    data.resize(length + 2);
    return data;
}

// Eight hex digits or nothing: any other text leaves the device ID as it is, and says so.
bool WriteDeviceId(DeviceSession& session, const PageAccess& page) {
    const std::string text = page.Text(BasicControl::DeviceIdEdit);
    // A non-hex character would go out as a made-up byte.
    if (text.size() != 2 * DeviceConfig::kDeviceIdSize ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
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
    if (!FieldsWritable(session, kPageBasic, kBasicNumbers) || !WriteDeviceId(session, page)) {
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
    if (!FieldsWritable(session, kPageNetwork, kNetworkNumbers)) {
        return;
    }
    const std::uint8_t protocol = ListIndexByte(page, NetworkControl::ProtocolList);
    const auto ip = IpAddressOctets(page.Text(NetworkControl::IpEdit));
    const std::uint16_t port = CheckedValue(page, kServerPort);
    const std::uint8_t setting = ListIndexByte(page, NetworkControl::RegistrationSettingList);
    const std::uint16_t period = CheckedValue(page, kHeartbeatPeriod);
    const std::uint8_t response = ListIndexByte(page, NetworkControl::HeartbeatResponseList);
    const Bytes heartbeat =
        CountedContent(page, NetworkControl::HeartbeatContentEdit, NetworkControl::HeartbeatHexBox);
    const RowWrite protocolRow{RowTarget::Port, PortRow::NetworkProtocol, Bytes{protocol, 0},
                               [protocol](DeviceConfig& r) { r.SetNetwork_Protocol(protocol); }};
    const std::vector<RowWrite> rows{
        protocolRow,
        {RowTarget::Port, PortRow::NetworkIp, Bytes(ip.begin(), ip.end()),
         [ip](DeviceConfig& r) { r.SetNetwork_IP(ip); }},
        {RowTarget::Port, PortRow::NetworkPort, BigEndianBytes(port),
         [port](DeviceConfig& r) { r.SetNetwork_PORT(port); }},
        protocolRow,
        {RowTarget::Port, PortRow::NetRegPkgSetting, Bytes{setting, 0},
         [setting](DeviceConfig& r) { r.SetNetRegPkgSetting(setting); }},
        {RowTarget::Port, PortRow::NetRegPkgContent,
         CountedContent(page, NetworkControl::RegistrationContentEdit,
                        NetworkControl::RegistrationHexBox)},
        {RowTarget::Port, PortRow::HBPkgPeriod, BigEndianBytes(period),
         [period](DeviceConfig& r) { r.SetHBPkgPeriod(period); }},
        {RowTarget::Port, PortRow::HBPkgResponseProcess, Bytes{0, response},
         [response](DeviceConfig& r) { r.SetHBPkgResponseProcess(response); }},
        {RowTarget::Port, PortRow::HBPkgContent, heartbeat,
         [heartbeat](DeviceConfig& r) {
             r.SetHBPkgContent(std::span(heartbeat).first(heartbeat.size() - 1));
         }},
    };
    WriteRows(session, kPageNetwork, rows);
}

void WriteMqtt(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageMqtt);
    std::array<TextField, kMqttTexts.size()> textFields{};
    std::transform(kMqttTexts.begin(), kMqttTexts.end(), textFields.begin(),
                   [](const MqttText& text) { return text.field; });
    if (!FieldsWritable(session, kPageMqtt, kMqttNumbers, textFields)) {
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
