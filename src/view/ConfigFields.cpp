#include "view/ConfigFields.h"

#include "config/DeviceConfig.h"
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <algorithm>
#include <array>

namespace kelsun {

namespace {

using S = ProfileSection;
using E = FieldEncoding;

// The lists of the pages, by their item counts (ConfigBasic.ui, ConfigNetwork.ui,
// ConfigMQTT.ui, ConfigTransMode.ui; the work modes are ConfigBasic's kWorkModeNames).
constexpr std::uint32_t kBaudRates = 7;
// A count of 1 leaves index 0 as the list's one entry.
constexpr std::uint32_t kDataBits = 1;
constexpr std::uint32_t kStopBits = 1;
constexpr std::uint32_t kParities = 1;
constexpr std::uint32_t kWorkModes = 3;
constexpr std::uint32_t kNetworkProtocols = 3;
constexpr std::uint32_t kRegistrationSettings = 2;
constexpr std::uint32_t kHeartbeatResponses = 4;
constexpr std::uint32_t kClearSessions = 2;
constexpr std::uint32_t kUpstreamFormats = 2;
constexpr std::uint32_t kDownstreamModes = 4;

// The largest value of a two-byte word; it bounds the port number, the two periods in seconds and
// the DeviceJSON entries.
constexpr std::uint32_t kU16Max = 0xFFFF;
// Modbus gives single devices the addresses 1 to 247 and keeps 0 for broadcast, so the slave
// address row also sets a minimum of 1.
constexpr std::uint32_t kSlaveAddressMax = 247;
// An MQTT text travels with two zero bytes after it, in a row of 60 or 100 bytes.
constexpr std::uint32_t kShortTextMax = 58;
// 100 bytes less the two zero bytes; the short texts get 60 - 2 = 58 the same way.
constexpr std::uint32_t kLongTextMax = 98;
// A registration or heartbeat content travels after its length byte and before a zero byte, in
// a row of 15 registers.
constexpr std::uint32_t kContentMax = 28;
// The server address arrives as through a 50-character buffer.
constexpr std::uint32_t kAddressTextMax = 49;

// Sizes come as std::size_t while limits have 32 bits, so the narrowing is spelled out once here.
constexpr std::uint32_t Size(std::size_t bytes) {
    return static_cast<std::uint32_t>(bytes);
}

// The rows give their keys' names; the positions follow from their order (Numbered).
constexpr ConfigField Entry(S section, std::string_view name, E encoding, std::uint32_t limit = 0,
                            std::uint32_t minimum = 0, bool exact = false) {
    return {section, name, 0, encoding, limit, minimum, exact};
}

// A key its page shows in a control, held by the device in a register row.
constexpr ConfigField Field(S section, std::string_view name, E encoding, std::uint32_t limit,
                            std::uint32_t minimum, FieldControl shown, FieldRegister stored) {
    return {section, name, 0, encoding, limit, minimum, false, shown, stored};
}

// The register part of a value held in one of the port's rows. `offset` is the byte within the row
// and `mask` the bits of that byte; the defaults mean the row's start and the whole byte. The
// transfer mode fields share byte 0 through the masks 0x0F, 0x80, 0x40 and 0x20, which must not
// overlap: 0xC1 holds 1 in the low field plus the bits 0x80 and 0x40.
constexpr FieldRegister OnPort(std::size_t row, RowLayout layout, PortMember member,
                               std::uint8_t offset = 0, std::uint8_t mask = 0xFF) {
    return {FieldPlace::PortRow, row, layout, offset, mask, member};
}

// Keys alike but for their names: one row per name.
template <std::size_t N>
constexpr std::array<ConfigField, N> Repeated(const std::array<std::string_view, N>& names,
                                              ConfigField row) {
    std::array<ConfigField, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        rows[i] = row;
        rows[i].name = names[i];
    }
    return rows;
}

using L = RowLayout;
using P = PortConfig;

// The work mode is read from the broadcast table and written to the port's, and its page tells the
// window when it changes: the Basic page's own steps handle it. The device ID goes to the device
// only as eight hex digits, another of those steps.
constexpr std::array<ConfigField, 8> kBasic{{
    Field(S::Basic, "Modbus_Slave_Address", E::Number, kSlaveAddressMax, 1,
          {.page = kPageBasic,
           .control = BasicControl::SlaveAddressEdit,
           .label = "本模块Modbus从机地址"},
          {.place = FieldPlace::PortBroadcast,
           .row = BroadcastRow::SlaveAddressFirst,
           .member = &P::Modbus_Slave_Address}),
    Field(S::Basic, "Device_ID", E::DeviceId, Size(2 * DeviceConfig::kDeviceIdSize), 0,
          {.page = kPageBasic, .control = BasicControl::DeviceIdEdit},
          {.place = FieldPlace::BroadcastRow, .row = BroadcastRow::DeviceId, .layout = L::Bytes}),
    Field(S::Basic, "Protocol_BaudRate", E::ListIndex, kBaudRates, 0,
          {.page = kPageBasic, .control = BasicControl::BaudRateList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_BaudRate, 0)),
    Field(S::Basic, "Protocol_DataBits", E::ListIndex, kDataBits, 0,
          {.page = kPageBasic, .control = BasicControl::DataBitsList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_DataBits, 1)),
    Field(S::Basic, "Protocol_StopBits", E::ListIndex, kStopBits, 0,
          {.page = kPageBasic, .control = BasicControl::StopBitsList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_StopBits, 3)),
    Field(S::Basic, "Protocol_ParityCheck", E::ListIndex, kParities, 0,
          {.page = kPageBasic, .control = BasicControl::ParityList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_ParityCheck, 2)),
    Entry(S::Basic, "WorkMode", E::ListIndex, kWorkModes),
    Entry(S::Basic, "ToolButton", E::StartUp),
}};
constexpr std::array<ConfigField, 10> kNetwork{{
    Field(S::Network, "Network_Protocol", E::ListIndex, kNetworkProtocols, 0,
          {.page = kPageNetwork, .control = NetworkControl::ProtocolList},
          OnPort(PortRow::NetworkProtocol, L::Byte, &P::Network_Protocol)),
    Field(S::Network, "Network_IP", E::Ipv4, kAddressTextMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::IpEdit,
           .label = "服务器IP地址",
           .fileTextMax = kAddressTextMax},
          OnPort(PortRow::NetworkIp, L::Octets, &P::Network_IP)),
    Field(S::Network, "Network_PORT", E::Number, kU16Max, 1,
          {.page = kPageNetwork,
           .control = NetworkControl::PortEdit,
           .label = "端口号",
           .fileTextMax = kAddressTextMax},
          OnPort(PortRow::NetworkPort, L::Word, &P::Network_PORT)),
    Field(S::Network, "NetRegPkgSetting", E::ListIndex, kRegistrationSettings, 0,
          {.page = kPageNetwork, .control = NetworkControl::RegistrationSettingList},
          OnPort(PortRow::NetRegPkgSetting, L::Byte, &P::NetRegPkgSetting)),
    Field(S::Network, "NetRegPkgContent", E::HexContent, kContentMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::RegistrationContentEdit,
           .hexBox = NetworkControl::RegistrationHexBox,
           .label = "网络注册包内容"},
          OnPort(PortRow::NetRegPkgContent, L::Counted, &P::NetRegPkgContent)),
    Field(S::Network, "HBPkgPeriod", E::Number, kU16Max, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatPeriodEdit,
           .label = "网络心跳包周期(秒)"},
          OnPort(PortRow::HBPkgPeriod, L::Word, &P::HBPkgPeriod)),
    Field(S::Network, "HBPkgResponseProcess", E::ListIndex, kHeartbeatResponses, 0,
          {.page = kPageNetwork, .control = NetworkControl::HeartbeatResponseList},
          OnPort(PortRow::HBPkgResponseProcess, L::Byte, &P::HBPkgResponseProcess, 1)),
    Field(S::Network, "HBPkgContent", E::HexContent, kContentMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatContentEdit,
           .hexBox = NetworkControl::HeartbeatHexBox,
           .label = "网络心跳包内容"},
          OnPort(PortRow::HBPkgContent, L::Counted, &P::HBPkgContent)),
    // Whether the two contents are shown as hex (1) or as text (0); without these keys a content
    // is shown as hex.
    Field(S::Network, "NetRegPkgHex", E::HexFlag, 0, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::RegistrationContentEdit,
           .hexBox = NetworkControl::RegistrationHexBox},
          {}),
    Field(S::Network, "HBPkgHex", E::HexFlag, 0, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatContentEdit,
           .hexBox = NetworkControl::HeartbeatHexBox},
          {}),
}};
constexpr std::array<ConfigField, 7> kMqtt{{
    Field(S::MQTT, "Client_ID", E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::ClientIdEdit, .label = "客户端ID"},
          OnPort(PortRow::ClientId, L::Text, &P::Client_ID)),
    Field(S::MQTT, "User", E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::UserEdit, .label = "用户名"},
          OnPort(PortRow::User, L::Text, &P::User)),
    Field(S::MQTT, "Password", E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::PasswordEdit, .label = "用户密码"},
          OnPort(PortRow::Password, L::Text, &P::Password)),
    Field(S::MQTT, "Publish_Topic", E::Text, kLongTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::PublishTopicEdit, .label = "发布主题"},
          OnPort(PortRow::PublishTopic, L::Text, &P::Publish_Topic)),
    Field(S::MQTT, "Subscribe_Topic", E::Text, kLongTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::SubscribeTopicEdit, .label = "订阅主题"},
          OnPort(PortRow::SubscribeTopic, L::Text, &P::Subscribe_Topic)),
    Field(S::MQTT, "Keep_Alive_Time", E::Number, kU16Max, 0,
          {.page = kPageMqtt, .control = MqttControl::KeepAliveEdit, .label = "保活时间"},
          OnPort(PortRow::KeepAliveTime, L::Word, &P::Keep_Alive_Time)),
    Field(S::MQTT, "Clear_Session", E::ListIndex, kClearSessions, 0,
          {.page = kPageMqtt, .control = MqttControl::ClearSessionList},
          OnPort(PortRow::ClearSession, L::Byte, &P::Clear_Session)),
}};
// One row carries the transfer mode: the upstream format in the low bits and three header boxes
// in the high bits of its first byte, the downstream handling in its second.
constexpr std::array<ConfigField, 5> kTransMode{{
    Field(S::TransMode, "UpDataFormat", E::ListIndex, kUpstreamFormats, 0,
          {.page = kPageTransMode, .control = TransModeControl::UpstreamFormatList},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x0F)),
    Field(S::TransMode, "UpDataTimeStamp", E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::TimeStampBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x80)),
    Field(S::TransMode, "UpDataDevID", E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::DeviceNumberBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x40)),
    Field(S::TransMode, "UpDataFWVer", E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::FirmwareVersionBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x20)),
    Field(S::TransMode, "DownDataProcess", E::ListIndex, kDownstreamModes, 0,
          {.page = kPageTransMode, .control = TransModeControl::DownstreamList},
          OnPort(PortRow::TransferMode, L::Byte, &P::DownDataProcess, 1)),
}};
// A list entry is copied over the start of its entry, so a shorter value keeps the rest.
constexpr std::array<std::string_view, PollCommand::kEntryCount> kPollCommandNames{
    "Poll_Command1", "Poll_Command2", "Poll_Command3",
    "Poll_Command4", "Poll_Command5", "Poll_Command6"};
constexpr auto kPollCommands = Repeated(
    kPollCommandNames, Entry(S::PollCommand, {}, E::HexBytes, Size(PollCommand::kEntrySize)));
// 256 x address + template selection. Every value is the entry's two bytes; in default.ini alone
// 65535 leaves the entry as it is.
constexpr std::array<std::string_view, DeviceJson::kEntryCount> kDeviceJsonNames{
    "DEVICE_JSON1", "DEVICE_JSON2", "DEVICE_JSON3", "DEVICE_JSON4",
    "DEVICE_JSON5", "DEVICE_JSON6", "DEVICE_JSON7", "DEVICE_JSON8"};
constexpr auto kDeviceJsons =
    Repeated(kDeviceJsonNames, Entry(S::DeviceJSON, {}, E::Number, kU16Max));
constexpr std::array<std::string_view, JSONTemplate::kEntryCount> kTemplateNames{
    "Poll_JSON_Template1", "Poll_JSON_Template2", "Poll_JSON_Template3", "Poll_JSON_Template4",
    "Poll_JSON_Template5", "Poll_JSON_Template6", "Poll_JSON_Template7", "Poll_JSON_Template8"};
constexpr auto kTemplates = Repeated(
    kTemplateNames, Entry(S::JSONTemplate, {}, E::HexBytes, Size(JSONTemplate::kEntrySize)));
// The KT310-C parts as hex bytes, exactly as the sensor's registers carry them.
constexpr ConfigField kKt310Head =
    Entry(S::KT310Format, "Report_Head", E::HexBytes, Size(KT310OnlineTH::kHeadSize), 0, true);
constexpr std::array<std::string_view, KT310OnlineTH::kKeyNameCount> kKeyNameNames{
    "Key_Name1", "Key_Name2", "Key_Name3", "Key_Name4"};
constexpr auto kKeyNames =
    Repeated(kKeyNameNames,
             Entry(S::KT310Format, {}, E::HexBytes, Size(KT310OnlineTH::kKeyNameSize), 0, true));
constexpr std::array<std::string_view, KT310OnlineTH::kAttributeCount> kAttributeNameNames{
    "Attribute_Name1", "Attribute_Name2", "Attribute_Name3", "Attribute_Name4", "Attribute_Name5"};
constexpr auto kAttributeNames =
    Repeated(kAttributeNameNames, Entry(S::KT310Format, {}, E::HexBytes,
                                        Size(KT310OnlineTH::kAttributeNameSize), 0, true));
constexpr std::array<std::string_view, KT310OnlineTH::kAttributeCount> kAttributeValueNames{
    "Attribute_Value1", "Attribute_Value2", "Attribute_Value3", "Attribute_Value4",
    "Attribute_Value5"};
constexpr auto kAttributeValues =
    Repeated(kAttributeValueNames, Entry(S::KT310Format, {}, E::HexBytes,
                                         Size(KT310OnlineTH::kAttributeValueSize), 0, true));
// One register each.
constexpr std::array<std::string_view, 3> kThresholdNames{"Threshold_Switch", "Temperature_Limits",
                                                          "Humidity_Limits"};
constexpr auto kThresholds =
    Repeated(kThresholdNames,
             Entry(S::KT310Threshold, {}, E::HexBytes, Size(DeviceConfig::kRegisterSize), 0, true));
constexpr std::array<std::string_view, 5> kDeviceNames{"Model", "Firmware", "IMEI", "Serial_Number",
                                                       "Saved_At"};
constexpr auto kDevice = Repeated(kDeviceNames, Entry(S::Device, {}, E::Info));

// Concatenates arrays of different lengths. The result's size is the sum of the part sizes, so the
// copies fill it exactly and no default row is left over.
template <std::size_t... N> constexpr auto Joined(const std::array<ConfigField, N>&... parts) {
    std::array<ConfigField, (N + ...)> all{};
    // The comma fold runs from left to right, so `at` moves on after each copy and before the next
    // one: the 8 Basic rows take 0 to 7 and the 10 Network rows 8 to 17.
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)),
      at += parts.size()),
     ...);
    return all;
}

// Each row's key is its position among its section's rows.
template <std::size_t N>
constexpr std::array<ConfigField, N> Numbered(std::array<ConfigField, N> rows) {
    for (std::size_t i = 0; i < N; ++i) {
        rows[i].key = i > 0 && rows[i - 1].section == rows[i].section ? rows[i - 1].key + 1 : 0;
    }
    return rows;
}

constexpr auto kFields =
    Numbered(Joined(kBasic, kNetwork, kMqtt, kTransMode, kPollCommands, kDeviceJsons, kTemplates,
                    std::array<ConfigField, 1>{kKt310Head}, kKeyNames, kAttributeNames,
                    kAttributeValues, kThresholds, kDevice));

// Read by the tool window at start-up only: no configuration file holds it.
constexpr std::array<std::string_view, 2> kToolsNames{"RvKey", "RvCounterConstant"};

constexpr std::array<std::string_view, kProfileSectionCount> kSectionNames{
    "Basic",        "Network",     "MQTT",           "TransMode", "PollCommand", "DeviceJSON",
    "JSONTemplate", "KT310Format", "KT310Threshold", "Device",    "Tools"};

constexpr std::size_t KeysBefore(ProfileSection end) {
    return static_cast<std::size_t>(
        std::count_if(kFields.begin(), kFields.end(),
                      [end](const ConfigField& field) { return field.section < end; }));
}
constexpr std::size_t KeyCount(ProfileSection section) {
    return static_cast<std::size_t>(
        std::count_if(kFields.begin(), kFields.end(),
                      [section](const ConfigField& field) { return field.section == section; }));
}

// Every section up to [Tools] has its rows, together and in section order, each with a name of
// its own within its section.
constexpr bool InSectionOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].name.empty() || kFields[i].section >= ProfileSection::Tools ||
            (i > 0 && kFields[i].section < kFields[i - 1].section)) {
            return false;
        }
        for (std::size_t j = i - kFields[i].key; j < i; ++j) {
            if (kFields[j].name == kFields[i].name) {
                return false;
            }
        }
    }
    for (std::size_t s = 0; s < static_cast<std::size_t>(ProfileSection::Tools); ++s) {
        if (KeyCount(static_cast<ProfileSection>(s)) == 0) {
            return false;
        }
    }
    return true;
}
static_assert(InSectionOrder());

constexpr auto kRowNames = [] {
    std::array<std::string_view, kFields.size()> names{};
    std::transform(kFields.begin(), kFields.end(), names.begin(),
                   [](const ConfigField& field) { return field.name; });
    return names;
}();

constexpr std::array<ProfileSectionKeys, kProfileSectionCount> kLayout = [] {
    std::array<ProfileSectionKeys, kProfileSectionCount> layout{};
    for (std::size_t s = 0; s < kProfileSectionCount; ++s) {
        const auto section = static_cast<ProfileSection>(s);
        layout[s].name = kSectionNames[s];
        layout[s].keys = section == ProfileSection::Tools
                             ? std::span<const std::string_view>(kToolsNames)
                             : std::span<const std::string_view>(kRowNames).subspan(
                                   KeysBefore(section), KeyCount(section));
    }
    return layout;
}();

constexpr std::string_view NameAt(ProfileSection section, std::size_t key) {
    return kLayout[static_cast<std::size_t>(section)].keys[key];
}
static_assert(NameAt(S::Basic, kWorkModeKey) == "WorkMode");
static_assert(NameAt(S::Basic, kToolButtonKey) == "ToolButton");
static_assert(NameAt(S::MQTT, kMqttPasswordKey) == "Password");
static_assert(NameAt(S::KT310Format, kKt310FirstKeyName) == "Key_Name1");
static_assert(NameAt(S::KT310Format, kKt310FirstAttributeName) == "Attribute_Name1");
static_assert(NameAt(S::KT310Format, kKt310FirstAttributeValue) == "Attribute_Value1");
static_assert(kKt310FirstAttributeValue + KT310OnlineTH::kAttributeCount ==
              KeyCount(S::KT310Format));
static_assert(NameAt(S::Device, DeviceKey::Model) == "Model");
static_assert(NameAt(S::Device, DeviceKey::Firmware) == "Firmware");
static_assert(NameAt(S::Device, DeviceKey::Imei) == "IMEI");
static_assert(NameAt(S::Device, DeviceKey::SerialNumber) == "Serial_Number");
static_assert(NameAt(S::Device, DeviceKey::SavedAt) == "Saved_At");
static_assert(NameAt(S::Tools, ToolsKey::RvKey) == "RvKey");
static_assert(NameAt(S::Tools, ToolsKey::RvCounterConstant) == "RvCounterConstant");

} // namespace

// The span refers to a table with static storage, so it stays valid for the whole run of the
// program.
std::span<const ConfigField> ConfigFields() {
    return kFields;
}

std::optional<ConfigField> FindConfigField(ProfileSection section, std::size_t key) {
    if (section >= ProfileSection::Tools || key >= KeyCount(section)) {
        return std::nullopt;
    }
    return kFields[KeysBefore(section) + key];
}

std::span<const ConfigField> SectionFields(ProfileSection section) {
    return std::span(kFields).subspan(KeysBefore(section), KeyCount(section));
}

ProfileLayout ProfileSections() {
    return kLayout;
}

std::string_view ConfigKeyName(ProfileSection section, std::size_t key) {
    return kLayout.at(static_cast<std::size_t>(section)).keys[key];
}

} // namespace kelsun
