/*
 * Builds, at compile time, one flat table that says for each key before [Tools] how its value is
 * written and which limits it has. Small arrays, one or more per section, are joined in section
 * order, and static_asserts compare the result with kProfileSections. Lookup is then plain
 * arithmetic: the number of keys in earlier sections plus the key's own position. A key added to
 * the section tables therefore needs its row here at the same place, or the build stops. The table
 * only describes values; nothing here reads or checks one.
 */
#include "config/ConfigFields.h"

#include "config/DeviceConfig.h"
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"

#include <algorithm>
#include <array>

namespace kelsun {

namespace {

using S = ProfileSection;
using E = FieldEncoding;

// The lists of the pages, by their item counts (ConfigBasic.ui, ConfigNetwork.ui,
// ConfigMQTT.ui, ConfigTransMode.ui; the work modes are ConfigBasic's kWorkModeNames).
constexpr std::uint32_t kBaudRates = 7;
// A limit of 1 on a list leaves index 0 as the only value in range.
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

constexpr std::uint32_t kU16Max = 0xFFFF;
constexpr std::uint32_t kSlaveAddressMax = 247;
// An MQTT text travels with two zero bytes after it, in a row of 60 or 100 bytes.
constexpr std::uint32_t kShortTextMax = 58;
constexpr std::uint32_t kLongTextMax = 98;
// A registration or heartbeat content travels after its length byte and before a zero byte, in
// a row of 15 registers.
constexpr std::uint32_t kContentMax = 28;
// The server address arrives as through a 50-character buffer.
constexpr std::uint32_t kAddressTextMax = 49;

constexpr std::uint32_t Size(std::size_t bytes) {
    return static_cast<std::uint32_t>(bytes);
}

// Encodings without a size or range, such as Check and HexFlag, leave the limit at 0.
constexpr ConfigField Entry(S section, std::size_t key, E encoding, std::uint32_t limit = 0,
                            std::uint32_t minimum = 0, bool exact = false) {
    return {section, key, encoding, limit, minimum, exact};
}

// Makes N rows for consecutive keys starting at `first`. Only the encoding and limits of `row`
// survive: its section and key are overwritten, which is why the calls below pass key 0 in it.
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

// The device ID's limit counts hex digits, two per byte. Key 7 has a row although it never goes to
// a device, because rows are found by counting keys.
constexpr std::array<ConfigField, 8> kBasic{{
    Entry(S::Basic, 0, E::Number, kSlaveAddressMax, 1),
    Entry(S::Basic, 1, E::DeviceId, Size(2 * DeviceConfig::kDeviceIdSize)),
    Entry(S::Basic, 2, E::ListIndex, kBaudRates),
    Entry(S::Basic, 3, E::ListIndex, kDataBits),
    Entry(S::Basic, 4, E::ListIndex, kStopBits),
    Entry(S::Basic, 5, E::ListIndex, kParities),
    Entry(S::Basic, 6, E::ListIndex, kWorkModes),
    Entry(S::Basic, 7, E::StartUp),
}};
constexpr std::array<ConfigField, 10> kNetwork{{
    Entry(S::Network, 0, E::ListIndex, kNetworkProtocols),
    Entry(S::Network, 1, E::Ipv4, kAddressTextMax),
    Entry(S::Network, 2, E::Number, kU16Max, 1),
    Entry(S::Network, 3, E::ListIndex, kRegistrationSettings),
    Entry(S::Network, 4, E::HexContent, kContentMax),
    Entry(S::Network, 5, E::Number, kU16Max),
    Entry(S::Network, 6, E::ListIndex, kHeartbeatResponses),
    Entry(S::Network, 7, E::HexContent, kContentMax),
    Entry(S::Network, 8, E::HexFlag),
    Entry(S::Network, 9, E::HexFlag),
}};
// Text limits count bytes, not characters: 58 bytes hold 29 double-byte characters.
constexpr std::array<ConfigField, 7> kMqtt{{
    Entry(S::MQTT, 0, E::Text, kShortTextMax),
    Entry(S::MQTT, 1, E::Text, kShortTextMax),
    Entry(S::MQTT, 2, E::Text, kShortTextMax),
    Entry(S::MQTT, 3, E::Text, kLongTextMax),
    Entry(S::MQTT, 4, E::Text, kLongTextMax),
    Entry(S::MQTT, 5, E::Number, kU16Max),
    Entry(S::MQTT, 6, E::ListIndex, kClearSessions),
}};
constexpr std::array<ConfigField, 5> kTransMode{{
    Entry(S::TransMode, 0, E::ListIndex, kUpstreamFormats),
    Entry(S::TransMode, 1, E::Check),
    Entry(S::TransMode, 2, E::Check),
    Entry(S::TransMode, 3, E::Check),
    Entry(S::TransMode, 4, E::ListIndex, kDownstreamModes),
}};
// A list entry is copied over the start of its entry, so a shorter value keeps the rest.
constexpr auto kPollCommands = Repeated<PollCommand::kEntryCount>(
    S::PollCommand, 0, Entry(S::PollCommand, 0, E::HexBytes, Size(PollCommand::kEntrySize)));
// 256 x address + template selection. Every value is the entry's two bytes; in default.ini alone
// 65535 leaves the entry as it is.
constexpr auto kDeviceJsons = Repeated<DeviceJson::kEntryCount>(
    S::DeviceJSON, 0, Entry(S::DeviceJSON, 0, E::Number, kU16Max));
constexpr auto kTemplates = Repeated<JSONTemplate::kEntryCount>(
    S::JSONTemplate, 0, Entry(S::JSONTemplate, 0, E::HexBytes, Size(JSONTemplate::kEntrySize)));
// The KT310-C parts exactly as the sensor's registers carry them.
constexpr ConfigField kKt310Head =
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kHeadSize), 0, true);
// The [KT310Format] rows are the head at key 0, then the key names, attribute names and attribute
// values. The first-key constants must continue each other without a gap, or InKeyOrder fails.
constexpr auto kKeyNames = Repeated<KT310OnlineTH::kKeyNameCount>(
    S::KT310Format, kKt310FirstKeyName,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kKeyNameSize), 0, true));
constexpr auto kAttributeNames = Repeated<KT310OnlineTH::kAttributeCount>(
    S::KT310Format, kKt310FirstAttributeName,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kAttributeNameSize), 0, true));
constexpr auto kAttributeValues = Repeated<KT310OnlineTH::kAttributeCount>(
    S::KT310Format, kKt310FirstAttributeValue,
    Entry(S::KT310Format, 0, E::HexBytes, Size(KT310OnlineTH::kAttributeValueSize), 0, true));
constexpr auto kThresholds = Repeated<kKt310ThresholdProfileKeys.size()>(
    S::KT310Threshold, 0,
    Entry(S::KT310Threshold, 0, E::HexBytes, Size(DeviceConfig::kRegisterSize), 0, true));
constexpr auto kDevice =
    Repeated<kDeviceProfileKeys.size()>(S::Device, 0, Entry(S::Device, 0, E::Info));

// Concatenates the arrays in argument order; the comma fold runs left to right, moving `at` past
// each part. With 8 basic and 10 network rows, the MQTT rows start at index 18.
template <std::size_t... N> constexpr auto Joined(const std::array<ConfigField, N>&... parts) {
    std::array<ConfigField, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)),
      at += parts.size()),
     ...);
    return all;
}

constexpr auto kFields = Joined(kBasic, kNetwork, kMqtt, kTransMode, kPollCommands, kDeviceJsons,
                                kTemplates, std::array<ConfigField, 1>{kKt310Head}, kKeyNames,
                                kAttributeNames, kAttributeValues, kThresholds, kDevice);

// Counts the keys of the sections before `end`, not those of `end` itself. This relies on the
// enumerators following the order of kProfileSections; for Network the result is 8.
constexpr std::size_t KeysBefore(ProfileSection end) {
    std::size_t keys = 0;
    for (std::size_t s = 0; s < static_cast<std::size_t>(end); ++s) {
        keys += kProfileSections[s].keys.size();
    }
    return keys;
}
// Every key of every section up to [Tools], each in its place.
static_assert(kFields.size() == KeysBefore(ProfileSection::Tools));

// The size check above cannot notice two swapped rows; this one does.
constexpr bool InKeyOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // If a row stands before its section's place, the unsigned subtraction wraps to a huge
        // number, which matches no key position, so the assertion still fails.
        const std::size_t expected = i - KeysBefore(kFields[i].section);
        if (kFields[i].key != expected) {
            return false;
        }
    }
    return true;
}
static_assert(InKeyOrder());

} // namespace

std::span<const ConfigField> ConfigFields() {
    return kFields;
}

// The range check must come first, because a key past its section's end would otherwise land on a
// row of the next section. MQTT key 5 gives 18 + 5 = 23.
std::optional<ConfigField> FindConfigField(ProfileSection section, std::size_t key) {
    if (section >= ProfileSection::Tools ||
        key >= kProfileSections[static_cast<std::size_t>(section)].keys.size()) {
        return std::nullopt;
    }
    return kFields[KeysBefore(section) + key];
}

// The key must lie within the section's table; only the section is checked here, at() throwing
// std::out_of_range for one beyond the tables.
std::string_view ConfigKeyName(ProfileSection section, std::size_t key) {
    return kProfileSections.at(static_cast<std::size_t>(section)).keys[key];
}

} // namespace kelsun
