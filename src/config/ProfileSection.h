#pragma once

#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/PollCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelsun {

// The sections of the start-up profile, in file order. Each has a table of the keys the program
// reads, addressed by position.
enum class ProfileSection : std::uint8_t {
    Basic,
    Network,
    MQTT,
    TransMode,
    PollCommand,
    DeviceJSON,
    JSONTemplate,
    KT310Format,
    KT310Threshold,
    Device,
    Tools,
};

struct ProfileSectionKeys {
    std::string_view name;
    std::span<const std::string_view> keys;
};

inline constexpr std::array<std::string_view, 8> kBasicProfileKeys{"Modbus_Slave_Address",
                                                                   "Device_ID",
                                                                   "Protocol_BaudRate",
                                                                   "Protocol_DataBits",
                                                                   "Protocol_StopBits",
                                                                   "Protocol_ParityCheck",
                                                                   "WorkMode",
                                                                   "ToolButton"};
// The last two keys say whether the two contents are shown as hex (1) or as text (0); without
// them a content is shown as hex.
inline constexpr std::array<std::string_view, 10> kNetworkProfileKeys{
    "Network_Protocol", "Network_IP",  "Network_PORT",         "NetRegPkgSetting",
    "NetRegPkgContent", "HBPkgPeriod", "HBPkgResponseProcess", "HBPkgContent",
    "NetRegPkgHex",     "HBPkgHex"};
inline constexpr std::array<std::string_view, 7> kMqttProfileKeys{
    "Client_ID",       "User",         "Password", "Publish_Topic", "Subscribe_Topic",
    "Keep_Alive_Time", "Clear_Session"};
// Position of "Password" in the MQTT section.
inline constexpr std::size_t kMqttPasswordKey = 2;
static_assert(kMqttProfileKeys[kMqttPasswordKey] == "Password");
inline constexpr std::array<std::string_view, 5> kTransModeProfileKeys{
    "UpDataFormat", "UpDataTimeStamp", "UpDataDevID", "UpDataFWVer", "DownDataProcess"};
inline constexpr std::array<std::string_view, 6> kPollCommandProfileKeys{
    "Poll_Command1", "Poll_Command2", "Poll_Command3",
    "Poll_Command4", "Poll_Command5", "Poll_Command6"};
inline constexpr std::array<std::string_view, 8> kDeviceJsonProfileKeys{
    "DEVICE_JSON1", "DEVICE_JSON2", "DEVICE_JSON3", "DEVICE_JSON4",
    "DEVICE_JSON5", "DEVICE_JSON6", "DEVICE_JSON7", "DEVICE_JSON8"};
inline constexpr std::array<std::string_view, 8> kJsonTemplateProfileKeys{
    "Poll_JSON_Template1", "Poll_JSON_Template2", "Poll_JSON_Template3", "Poll_JSON_Template4",
    "Poll_JSON_Template5", "Poll_JSON_Template6", "Poll_JSON_Template7", "Poll_JSON_Template8"};
// The tool window's RV configuration-data encryption: the key and the counter constant the
// devices share, kept out of the program.
inline constexpr std::array<std::string_view, 2> kToolsProfileKeys{"RvKey", "RvCounterConstant"};
namespace ToolsKey {
inline constexpr std::size_t RvKey = 0;
inline constexpr std::size_t RvCounterConstant = 1;
} // namespace ToolsKey

// The KT310-C reporting block as hex bytes, each key one part as the sensor's registers carry it.
inline constexpr std::array<std::string_view, 15> kKt310FormatProfileKeys{
    "Report_Head",      "Key_Name1",        "Key_Name2",        "Key_Name3",
    "Key_Name4",        "Attribute_Name1",  "Attribute_Name2",  "Attribute_Name3",
    "Attribute_Name4",  "Attribute_Name5",  "Attribute_Value1", "Attribute_Value2",
    "Attribute_Value3", "Attribute_Value4", "Attribute_Value5"};
// Positions in the KT310Format section: the head, then the key names, attribute names and
// attribute values (four key names, five attributes).
inline constexpr std::size_t kKt310FirstKeyName = 1;
inline constexpr std::size_t kKt310FirstAttributeName = kKt310FirstKeyName + 4;
inline constexpr std::size_t kKt310FirstAttributeValue = kKt310FirstAttributeName + 5;
static_assert(kKt310FirstAttributeValue + 5 == kKt310FormatProfileKeys.size());

// The KT310-C thresholds as hex bytes, one register each.
inline constexpr std::array<std::string_view, 3> kKt310ThresholdProfileKeys{
    "Threshold_Switch", "Temperature_Limits", "Humidity_Limits"};
// Which device a saved configuration came from; loading only compares the model.
inline constexpr std::array<std::string_view, 5> kDeviceProfileKeys{"Model", "Firmware", "IMEI",
                                                                    "Serial_Number", "Saved_At"};

// One key per entry of the lists the profile fills.
static_assert(kPollCommandProfileKeys.size() == PollCommand::kEntryCount);
static_assert(kDeviceJsonProfileKeys.size() == DeviceJson::kEntryCount);
static_assert(kJsonTemplateProfileKeys.size() == JSONTemplate::kEntryCount);

// Indexed by ProfileSection.
inline constexpr std::array<ProfileSectionKeys, 11> kProfileSections{{
    {"Basic", kBasicProfileKeys},
    {"Network", kNetworkProfileKeys},
    {"MQTT", kMqttProfileKeys},
    {"TransMode", kTransModeProfileKeys},
    {"PollCommand", kPollCommandProfileKeys},
    {"DeviceJSON", kDeviceJsonProfileKeys},
    {"JSONTemplate", kJsonTemplateProfileKeys},
    {"KT310Format", kKt310FormatProfileKeys},
    {"KT310Threshold", kKt310ThresholdProfileKeys},
    {"Device", kDeviceProfileKeys},
    {"Tools", kToolsProfileKeys},
}};
static_assert(static_cast<std::size_t>(ProfileSection::Tools) + 1 == kProfileSections.size());

} // namespace kelsun
