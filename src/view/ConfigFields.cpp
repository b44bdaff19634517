/*
 * Builds at compile time one flat table with a row for each profile key of the sections before
 * Tools: how its value is written, its limits and, where it has them, the page control that shows
 * it and the register row that holds it. Per-section arrays are joined in section order into
 * kFields, and two static_asserts compare the count and the order with kProfileSections. The
 * lookup functions depend on that order: they compute a row's index from the key counts of the
 * earlier sections instead of searching.
 */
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

// A row without page control or register row: both parts keep their default values. The meaning of
// `limit` depends on the encoding: a largest value for Number, an item count for ListIndex, a
// length in bytes for HexBytes. `exact` makes that length a required one instead of an upper
// bound.
constexpr ConfigField Entry(S section, std::size_t key, E encoding, std::uint32_t limit = 0,
                            std::uint32_t minimum = 0, bool exact = false) {
    return {section, key, encoding, limit, minimum, exact};
}

// A key its page shows in a control, held by the device in a register row.
constexpr ConfigField Field(S section, std::size_t key, E encoding, std::uint32_t limit,
                            std::uint32_t minimum, FieldControl shown, FieldRegister stored) {
    return {section, key, encoding, limit, minimum, false, shown, stored};
}

// The register part of a value held in one of the port's rows. `offset` is the byte within the row
// and `mask` the bits of that byte; the defaults mean the row's start and the whole byte. The
// transfer mode fields share byte 0 through the masks 0x0F, 0x80, 0x40 and 0x20, which must not
// overlap: 0xC1 holds 1 in the low field plus the bits 0x80 and 0x40.
constexpr FieldRegister OnPort(std::size_t row, RowLayout layout, PortMember member,
                               std::uint8_t offset = 0, std::uint8_t mask = 0xFF) {
    return {FieldPlace::PortRow, row, layout, offset, mask, member};
}

// Copies one pattern row N times and numbers the copies from `first`: N = 3 and first = 4 give the
// keys 4, 5 and 6. Section and key of the pattern are overwritten, so callers can pass 0 as its
// key.
template <std::size_t N>
constexpr std::array<ConfigField, N> Repeated(S section, std::size_t first, ConfigField row) {
    std::array<ConfigField, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        rows[i] = row;
        rows[i].section = section;
        rows[i].key = first + i;
    }
    return rows;
}

using L = RowLayout;
using P = PortConfig;

// The work mode is read from the broadcast table and written to the port's, and its page tells the
// window when it changes: the Basic page's own steps handle it. The device ID goes to the device
// only as eight hex digits, another of those steps.
constexpr std::array<ConfigField, 8> kBasic{{
    Field(S::Basic, 0, E::Number, kSlaveAddressMax, 1,
          {.page = kPageBasic,
           .control = BasicControl::SlaveAddressEdit,
           .label = "本模块Modbus从机地址"},
          {.place = FieldPlace::PortBroadcast,
           .row = BroadcastRow::SlaveAddressFirst,
           .member = &P::Modbus_Slave_Address}),
    Field(S::Basic, 1, E::DeviceId, Size(2 * DeviceConfig::kDeviceIdSize), 0,
          {.page = kPageBasic, .control = BasicControl::DeviceIdEdit},
          {.place = FieldPlace::BroadcastRow, .row = BroadcastRow::DeviceId, .layout = L::Bytes}),
    Field(S::Basic, 2, E::ListIndex, kBaudRates, 0,
          {.page = kPageBasic, .control = BasicControl::BaudRateList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_BaudRate, 0)),
    Field(S::Basic, 3, E::ListIndex, kDataBits, 0,
          {.page = kPageBasic, .control = BasicControl::DataBitsList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_DataBits, 1)),
    Field(S::Basic, 4, E::ListIndex, kStopBits, 0,
          {.page = kPageBasic, .control = BasicControl::StopBitsList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_StopBits, 3)),
    Field(S::Basic, 5, E::ListIndex, kParities, 0,
          {.page = kPageBasic, .control = BasicControl::ParityList},
          OnPort(PortRow::SerialParameters, L::Byte, &P::Protocol_ParityCheck, 2)),
    Entry(S::Basic, 6, E::ListIndex, kWorkModes),
    Entry(S::Basic, 7, E::StartUp),
}};
// Rows stand in key order. Keys 8 and 9 are the hex flags of the contents in keys 4 and 7: they
// name the same edit and hex box as their content, and their register part is empty. A content row
// of 15 registers has 30 bytes, of which the length byte and the closing zero leave 28 for the
// content. Port 0 is below the minimum, while a heartbeat period of 0 is within its range.
constexpr std::array<ConfigField, 10> kNetwork{{
    Field(S::Network, 0, E::ListIndex, kNetworkProtocols, 0,
          {.page = kPageNetwork, .control = NetworkControl::ProtocolList},
          OnPort(PortRow::NetworkProtocol, L::Byte, &P::Network_Protocol)),
    Field(S::Network, 1, E::Ipv4, kAddressTextMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::IpEdit,
           .label = "服务器IP地址",
           .fileTextMax = kAddressTextMax},
          OnPort(PortRow::NetworkIp, L::Octets, &P::Network_IP)),
    Field(S::Network, 2, E::Number, kU16Max, 1,
          {.page = kPageNetwork,
           .control = NetworkControl::PortEdit,
           .label = "端口号",
           .fileTextMax = kAddressTextMax},
          OnPort(PortRow::NetworkPort, L::Word, &P::Network_PORT)),
    Field(S::Network, 3, E::ListIndex, kRegistrationSettings, 0,
          {.page = kPageNetwork, .control = NetworkControl::RegistrationSettingList},
          OnPort(PortRow::NetRegPkgSetting, L::Byte, &P::NetRegPkgSetting)),
    Field(S::Network, 4, E::HexContent, kContentMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::RegistrationContentEdit,
           .hexBox = NetworkControl::RegistrationHexBox,
           .label = "网络注册包内容"},
          OnPort(PortRow::NetRegPkgContent, L::Counted, &P::NetRegPkgContent)),
    Field(S::Network, 5, E::Number, kU16Max, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatPeriodEdit,
           .label = "网络心跳包周期(秒)"},
          OnPort(PortRow::HBPkgPeriod, L::Word, &P::HBPkgPeriod)),
    Field(S::Network, 6, E::ListIndex, kHeartbeatResponses, 0,
          {.page = kPageNetwork, .control = NetworkControl::HeartbeatResponseList},
          OnPort(PortRow::HBPkgResponseProcess, L::Byte, &P::HBPkgResponseProcess, 1)),
    Field(S::Network, 7, E::HexContent, kContentMax, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatContentEdit,
           .hexBox = NetworkControl::HeartbeatHexBox,
           .label = "网络心跳包内容"},
          OnPort(PortRow::HBPkgContent, L::Counted, &P::HBPkgContent)),
    Field(S::Network, 8, E::HexFlag, 0, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::RegistrationContentEdit,
           .hexBox = NetworkControl::RegistrationHexBox},
          {}),
    Field(S::Network, 9, E::HexFlag, 0, 0,
          {.page = kPageNetwork,
           .control = NetworkControl::HeartbeatContentEdit,
           .hexBox = NetworkControl::HeartbeatHexBox},
          {}),
}};
// The text limits count the text alone, without the two zero bytes that follow it in the row. A
// keep-alive time of 0 is in range; in MQTT it turns the keep-alive mechanism off.
constexpr std::array<ConfigField, 7> kMqtt{{
    Field(S::MQTT, 0, E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::ClientIdEdit, .label = "客户端ID"},
          OnPort(PortRow::ClientId, L::Text, &P::Client_ID)),
    Field(S::MQTT, 1, E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::UserEdit, .label = "用户名"},
          OnPort(PortRow::User, L::Text, &P::User)),
    Field(S::MQTT, 2, E::Text, kShortTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::PasswordEdit, .label = "用户密码"},
          OnPort(PortRow::Password, L::Text, &P::Password)),
    Field(S::MQTT, 3, E::Text, kLongTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::PublishTopicEdit, .label = "发布主题"},
          OnPort(PortRow::PublishTopic, L::Text, &P::Publish_Topic)),
    Field(S::MQTT, 4, E::Text, kLongTextMax, 0,
          {.page = kPageMqtt, .control = MqttControl::SubscribeTopicEdit, .label = "订阅主题"},
          OnPort(PortRow::SubscribeTopic, L::Text, &P::Subscribe_Topic)),
    Field(S::MQTT, 5, E::Number, kU16Max, 0,
          {.page = kPageMqtt, .control = MqttControl::KeepAliveEdit, .label = "保活时间"},
          OnPort(PortRow::KeepAliveTime, L::Word, &P::Keep_Alive_Time)),
    Field(S::MQTT, 6, E::ListIndex, kClearSessions, 0,
          {.page = kPageMqtt, .control = MqttControl::ClearSessionList},
          OnPort(PortRow::ClearSession, L::Byte, &P::Clear_Session)),
}};
// One row carries the transfer mode: the upstream format in the low bits and three header boxes
// in the high bits of its first byte, the downstream handling in its second.
constexpr std::array<ConfigField, 5> kTransMode{{
    Field(S::TransMode, 0, E::ListIndex, kUpstreamFormats, 0,
          {.page = kPageTransMode, .control = TransModeControl::UpstreamFormatList},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x0F)),
    Field(S::TransMode, 1, E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::TimeStampBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x80)),
    Field(S::TransMode, 2, E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::DeviceNumberBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x40)),
    Field(S::TransMode, 3, E::Check, 0, 0,
          {.page = kPageTransMode, .control = TransModeControl::FirmwareVersionBox},
          OnPort(PortRow::TransferMode, L::Bits, &P::TransModeFlags, 0, 0x20)),
    Field(S::TransMode, 4, E::ListIndex, kDownstreamModes, 0,
          {.page = kPageTransMode, .control = TransModeControl::DownstreamList},
          OnPort(PortRow::TransferMode, L::Byte, &P::DownDataProcess, 1)),
}};
// A list entry is copied over the start of its entry, so a shorter value keeps the rest.
constexpr auto kPollCommands = Repeated<PollCommand::kEntryCount>(
    S::PollCommand, 0, Entry(S::PollCommand, 0, E::HexBytes, Size(PollCommand::kEntrySize)));
// 256 x address + template selection. Every value is the entry's two bytes; in default.ini alone
// 65535 leaves the entry as it is.
constexpr auto kDeviceJsons = Repeated<DeviceJson::kEntryCount>(
    S::DeviceJSON, 0, Entry(S::DeviceJSON, 0, E::Number, kU16Max));
// `exact` stays false, so the entry size is an upper bound here, unlike in the KT310 rows below.
constexpr auto kTemplates = Repeated<JSONTemplate::kEntryCount>(
    S::JSONTemplate, 0, Entry(S::JSONTemplate, 0, E::HexBytes, Size(JSONTemplate::kEntrySize)));
// The KT310-C parts exactly as the sensor's registers carry them.
constexpr ConfigField kKt310Head =
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kHeadSize), 0, true);
// The KT310Format section consists of four runs: the head at key 0, then key names, attribute
// names and attribute values. Each run's first key must follow directly on the end of the run
// before it; a gap or an overlap fails the order check at compile time.
constexpr auto kKeyNames = Repeated<KT310OnlineTH::kKeyNameCount>(
    S::KT310Format, kKt310FirstKeyName,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kKeyNameSize), 0, true));
// Names and values are separate runs of equal length, so entry i of this run and entry i of the
// next lie kAttributeCount keys apart.
constexpr auto kAttributeNames = Repeated<KT310OnlineTH::kAttributeCount>(
    S::KT310Format, kKt310FirstAttributeName,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kAttributeNameSize), 0, true));
// The section's last run; the threshold rows after it start again at key 0 in a section of their
// own.
constexpr auto kAttributeValues = Repeated<KT310OnlineTH::kAttributeCount>(
    S::KT310Format, kKt310FirstAttributeValue,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kAttributeValueSize), 0, true));
// The number of rows is taken from the key list, so it follows when the list grows. Each value
// must fill exactly one register.
constexpr auto kThresholds = Repeated<kKt310ThresholdProfileKeys.size()>(
    S::KT310Threshold, 0,
    Entry(S::KT310Threshold, 0, E::HexBytes, Size(DeviceConfig::kRegisterSize), 0, true));
// These rows have an encoding only, with no limit, control or register; their number follows the
// key list as well.
constexpr auto kDevice =
    Repeated<kDeviceProfileKeys.size()>(S::Device, 0, Entry(S::Device, 0, E::Info));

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

// The arguments must follow the order of ProfileSection and, inside KT310Format, the order of the
// key runs, because a row's position is its lookup index. The single head row is wrapped in an
// array since Joined takes arrays only.
constexpr auto kFields = Joined(kBasic, kNetwork, kMqtt, kTransMode, kPollCommands, kDeviceJsons,
                                kTemplates, std::array<ConfigField, 1>{kKt310Head}, kKeyNames,
                                kAttributeNames, kAttributeValues, kThresholds, kDevice);

// The index of the first row of section `end`, found by adding the key counts of the sections
// before it: 0 for Basic, 8 for Network, 18 for MQTT, 25 for TransMode. This needs the enumerators
// to number the entries of kProfileSections from 0.
constexpr std::size_t KeysBefore(ProfileSection end) {
    std::size_t keys = 0;
    for (std::size_t s = 0; s < static_cast<std::size_t>(end); ++s) {
        keys += kProfileSections[s].keys.size();
    }
    return keys;
}
// Every key of every section up to [Tools], each in its place.
static_assert(kFields.size() == KeysBefore(ProfileSection::Tools));

// Compares each row's key with its distance from its section's first index: row 20 belongs to
// MQTT, and 20 - 18 = 2 is the password's key. A row standing before its section's first index
// makes the unsigned subtraction wrap to a huge number, which fails the comparison too.
constexpr bool InKeyOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const std::size_t expected = i - KeysBefore(kFields[i].section);
        if (kFields[i].key != expected) {
            return false;
        }
    }
    return true;
}
// The size check alone would accept two swapped rows; this one rejects them, so a section's rows
// are known to be contiguous and in key order.
static_assert(InKeyOrder());

} // namespace

// The span refers to a table with static storage, so it stays valid for the whole run of the
// program.
std::span<const ConfigField> ConfigFields() {
    return kFields;
}

// Gives a copy of the row, or nothing for Tools and beyond or for a key its section does not have.
// The key test matters because rows of different sections adjoin: Basic key 8 would otherwise
// yield Network key 0. The section is tested first, so kProfileSections is not indexed with a
// section past the table.
std::optional<ConfigField> FindConfigField(ProfileSection section, std::size_t key) {
    if (section >= ProfileSection::Tools ||
        key >= kProfileSections[static_cast<std::size_t>(section)].keys.size()) {
        return std::nullopt;
    }
    return kFields[KeysBefore(section) + key];
}

// A view of one section's rows in key order, for MQTT the 7 rows from index 18; empty for Tools
// and beyond, which have no rows in the table.
std::span<const ConfigField> SectionFields(ProfileSection section) {
    if (section >= ProfileSection::Tools) {
        return {};
    }
    return std::span(kFields).subspan(
        KeysBefore(section), kProfileSections[static_cast<std::size_t>(section)].keys.size());
}

// The names come from kProfileSections and not from kFields, so there is no cut at Tools here. The
// section is range-checked by at(), but the key is not: the caller must keep it below the
// section's key count.
std::string_view ConfigKeyName(ProfileSection section, std::size_t key) {
    return kProfileSections.at(static_cast<std::size_t>(section)).keys[key];
}

} // namespace kelsun
