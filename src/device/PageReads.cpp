// Reads of the pages with fixed fields: Basic, Network, transfer mode and MQTT.

#include "device/PageReads.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/PortSelection.h"
#include "device/RowRead.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"
#include "view/TransModeControls.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kelsun {
namespace {

using Data = std::span<const std::uint8_t>;

std::uint16_t Word(Data data) {
    return static_cast<std::uint16_t>(data[0] << 8 | data[1]);
}

std::string IpText(const DeviceConfig::Bytes<DeviceConfig::kIpSize>& octets) {
    std::string text;
    for (const std::uint8_t octet : octets) {
        text += (text.empty() ? "" : ".") + DecimalText(octet);
    }
    return text;
}

std::string ContentHex(const CountedBytes& counted) {
    std::array<std::uint8_t, CountedBytes::kCapacity> content{};
    return BytesToHexText(Data(content).first(counted.CopyContent(content)));
}

// The MQTT text rows: the record's setter and the page's edit.
struct MqttTextRow {
    std::size_t row;
    bool (DeviceConfig::*store)(Data);
    int control;
};
constexpr std::array<MqttTextRow, 5> kMqttTextRows{{
    {PortRow::ClientId, &DeviceConfig::SetClient_ID, MqttControl::ClientIdEdit},
    {PortRow::User, &DeviceConfig::SetUser, MqttControl::UserEdit},
    {PortRow::Password, &DeviceConfig::SetPassword, MqttControl::PasswordEdit},
    {PortRow::PublishTopic, &DeviceConfig::SetPublish_Topic, MqttControl::PublishTopicEdit},
    {PortRow::SubscribeTopic, &DeviceConfig::SetSubscribe_Topic, MqttControl::SubscribeTopicEdit},
}};

// The registration content as the setting says: read from the device when user-defined, the
// device ID when the device sends its ID. False when the operation was ended.
bool ReadRegistrationContent(DeviceSession& session, std::uint8_t setting) {
    constexpr std::uint8_t kUserDefined = 0;
    constexpr std::uint8_t kDeviceId = 1;
    DeviceConfig& record = session.record;
    PageAccess& page = session.view.Page(kPageNetwork);
    if (setting == kDeviceId) {
        page.SetChecked(NetworkControl::RegistrationHexBox, true);
        page.SetText(NetworkControl::RegistrationContentEdit,
                     BytesToHexText(record.GetDevice_ID()));
        return true;
    }
    if (setting != kUserDefined) {
        return true;
    }
    const OptionalRow content =
        ReadOptionalRow(session, kPageNetwork, RowSource::Port, PortRow::NetRegPkgContent);
    if (content.outcome == RowOutcome::Answered) {
        page.SetChecked(NetworkControl::RegistrationHexBox, true);
        record.SetNetRegPkgContent(content.data);
        page.SetText(NetworkControl::RegistrationContentEdit,
                     ContentHex(record.GetNetRegPkgContent()));
    }
    return content.outcome != RowOutcome::Ended;
}

} // namespace

bool ReadBasic(DeviceSession& session) {
    DeviceConfig& record = session.record;
    PageAccess& page = session.view.Page(kPageBasic);
    const auto row = [&session](RowSource source, std::size_t number, std::size_t size = 1) {
        return ReadPageRow(session, kPageBasic, source, number, size);
    };
    const auto id = row(RowSource::Broadcast, BroadcastRow::DeviceId, DeviceConfig::kDeviceIdSize);
    if (!id) {
        return false;
    }
    record.SetDevice_ID(*id);
    page.SetText(BasicControl::DeviceIdEdit, BytesToHexText(record.GetDevice_ID()));

    const auto mode = row(RowSource::Broadcast, BroadcastRow::WorkModeFirst + record.GetCOM_NO());
    if (!mode) {
        return false;
    }
    record.SetWorkMode((*mode)[0]);
    page.SetComboIndex(BasicControl::WorkModeList, (*mode)[0]);
    ApplyWorkModeChange(record, session.view);

    const auto slave =
        row(RowSource::Broadcast, BroadcastRow::SlaveAddressFirst + record.GetCOM_NO());
    if (!slave) {
        return false;
    }
    record.SetModbus_Slave_Address((*slave)[0]);
    page.SetText(BasicControl::SlaveAddressEdit, DecimalText((*slave)[0]));

    constexpr std::size_t kSerialParameters = 4;
    const auto serial = row(RowSource::Port, PortRow::SerialParameters, kSerialParameters);
    if (!serial) {
        return false;
    }
    const Data line = *serial;
    record.SetProtocol_BaudRate(line[0]);
    record.SetProtocol_DataBits(line[1]);
    record.SetProtocol_ParityCheck(line[2]);
    record.SetProtocol_StopBits(line[3]);
    page.SetComboIndex(BasicControl::BaudRateList, line[0]);
    page.SetComboIndex(BasicControl::DataBitsList, line[1]);
    page.SetComboIndex(BasicControl::ParityList, line[2]);
    page.SetComboIndex(BasicControl::StopBitsList, line[3]);
    return true;
}

bool ReadNetwork(DeviceSession& session) {
    DeviceConfig& record = session.record;
    PageAccess& page = session.view.Page(kPageNetwork);
    const auto row = [&session](std::size_t number, std::size_t size = 1) {
        return ReadPageRow(session, kPageNetwork, RowSource::Port, number, size);
    };
    const auto protocol = row(PortRow::NetworkProtocol);
    if (!protocol) {
        return false;
    }
    record.SetNetwork_Protocol((*protocol)[0]);
    page.SetComboIndex(NetworkControl::ProtocolList, (*protocol)[0]);

    const auto ip = row(PortRow::NetworkIp, DeviceConfig::kIpSize);
    if (!ip) {
        return false;
    }
    record.SetNetwork_IP(*ip);
    page.SetText(NetworkControl::IpEdit, IpText(record.GetNetwork_IP()));

    const auto port = row(PortRow::NetworkPort, 2);
    if (!port) {
        return false;
    }
    record.SetNetwork_PORT(Word(*port));
    page.SetText(NetworkControl::PortEdit, DecimalText(record.GetNetwork_PORT()));

    const auto registration = row(PortRow::NetRegPkgSetting);
    if (!registration) {
        return false;
    }
    const std::uint8_t setting = (*registration)[0];
    record.SetNetRegPkgSetting(setting);
    page.SetComboIndex(NetworkControl::RegistrationSettingList, setting);
    if (!ReadRegistrationContent(session, setting)) {
        return false;
    }

    const auto period = row(PortRow::HBPkgPeriod, 2);
    if (!period) {
        return false;
    }
    record.SetHBPkgPeriod(Word(*period));
    page.SetText(NetworkControl::HeartbeatPeriodEdit, DecimalText(record.GetHBPkgPeriod()));

    const auto response = row(PortRow::HBPkgResponseProcess, 2);
    if (!response) {
        return false;
    }
    record.SetHBPkgResponseProcess((*response)[1]);
    page.SetComboIndex(NetworkControl::HeartbeatResponseList, (*response)[1]);

    const auto heartbeat = row(PortRow::HBPkgContent);
    if (!heartbeat) {
        return false;
    }
    page.SetChecked(NetworkControl::HeartbeatHexBox, true);
    record.SetHBPkgContent(*heartbeat);
    page.SetText(NetworkControl::HeartbeatContentEdit, ContentHex(record.GetHBPkgContent()));
    return true;
}

bool ReadTransMode(DeviceSession& session) {
    const auto modes =
        ReadPageRow(session, kPageTransMode, RowSource::Port, PortRow::TransferMode, 2);
    if (!modes) {
        return false;
    }
    const std::uint8_t flags = (*modes)[0];
    const std::uint8_t downstream = (*modes)[1];
    session.record.SetTransModeFlags(flags);
    session.record.SetDownDataProcess(downstream);
    PageAccess& page = session.view.Page(kPageTransMode);
    page.SetComboIndex(TransModeControl::UpstreamFormatList, flags & 0x0F);
    page.SetChecked(TransModeControl::TimeStampBox, (flags & 0x80) != 0);
    page.SetChecked(TransModeControl::DeviceNumberBox, (flags & 0x40) != 0);
    page.SetChecked(TransModeControl::FirmwareVersionBox, (flags & 0x20) != 0);
    page.SetComboIndex(TransModeControl::DownstreamList, downstream);
    return true;
}

bool ReadMqtt(DeviceSession& session) {
    DeviceConfig& record = session.record;
    PageAccess& page = session.view.Page(kPageMqtt);
    const auto row = [&session](std::size_t number, std::size_t size = 1) {
        return ReadPageRow(session, kPageMqtt, RowSource::Port, number, size);
    };
    for (const MqttTextRow& text : kMqttTextRows) {
        const auto reply = row(text.row);
        if (!reply) {
            return false;
        }
        (record.*text.store)(*reply);
        page.SetText(text.control, TextUpToZero(*reply));
    }
    const auto keepAlive = row(PortRow::KeepAliveTime, 2);
    if (!keepAlive) {
        return false;
    }
    record.SetKeep_Alive_Time(Word(*keepAlive));
    page.SetText(MqttControl::KeepAliveEdit, DecimalText(record.GetKeep_Alive_Time()));

    const auto clearSession = row(PortRow::ClearSession);
    if (!clearSession) {
        return false;
    }
    record.SetClear_Session((*clearSession)[0]);
    page.SetComboIndex(MqttControl::ClearSessionList, (*clearSession)[0]);
    return true;
}

} // namespace kelsun
