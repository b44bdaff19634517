/*
 * Describes each device model as constant data (its pages, tabs, file sections, ports and texts)
 * and answers lookups on it. TypeFromIdentification turns an identification answer into a type,
 * and ModelOf turns the type into its descriptor, with a common fallback for types that have no
 * entry. PageTakesPart then decides a planned page from its rule, the tab and the firmware, and
 * FitsTab applies the same rules to the tabs a model adds. The table is checked while compiling,
 * so a duplicate type or a default port outside its mask stops the build.
 */
#include "models/ModelTable.h"

#include <algorithm>
#include <array>

namespace kelsun {
namespace {

using S = ProfileSection;
using R = PageRule;

// Serves as both the read and the write list of kUnknownModel.
constexpr std::array<PlannedPage, 2> kCommonPages{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
}};
// The write list of the gateway models and of RW: a page marked WithTab is left out of a write
// while its tab is absent. kGatewayReads must name the same pages, or a page could be written
// without ever being read.
constexpr std::array<PlannedPage, 7> kGatewayPages{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPageTransMode, R::WithTab},
    {kPageMqtt, R::WithTab},
    {kPagePollCommand, R::WithTab},
    {kPageJson, R::WithTab},
    {kPageJsonTemplate, R::WithTab},
}};
// Read all reads the gateway pages whatever their tabs show, so that a later change of work mode
// finds them filled.
constexpr std::array<PlannedPage, 7> kGatewayReads{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPageTransMode, R::Always},
    {kPageMqtt, R::Always},
    {kPagePollCommand, R::Always},
    {kPageJson, R::Always},
    {kPageJsonTemplate, R::Always},
}};
// The write list: unlike the read list below, it includes the threshold page only from
// kKt310ThresholdFirmware on.
constexpr std::array<PlannedPage, 4> kKt310CPages{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPageKt310, R::Always},
    {kPageKt310Threshold, R::WithThresholdFirmware},
}};
// The threshold row is read on any firmware: an older device leaves it unanswered.
constexpr std::array<PlannedPage, 4> kKt310CReads{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPageKt310, R::Always},
    {kPageKt310Threshold, R::Always},
}};
// Writes follow the poll command tab; the read list below takes that page regardless of it.
constexpr std::array<PlannedPage, 3> kRvPages{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPagePollCommand, R::WithTab},
}};
constexpr std::array<PlannedPage, 3> kRvReads{{
    {kPageBasic, R::Always},
    {kPageNetwork, R::Always},
    {kPagePollCommand, R::Always},
}};

// The sections have an order of their own: MQTT stands before TransMode here, the other way round
// from the page lists.
constexpr std::array<ProfileSection, 7> kGatewaySections{
    S::Basic, S::Network, S::MQTT, S::TransMode, S::PollCommand, S::DeviceJSON, S::JSONTemplate};
constexpr std::array<ProfileSection, 4> kKt310CSections{S::Basic, S::Network, S::KT310Format,
                                                        S::KT310Threshold};
constexpr std::array<ProfileSection, 3> kRvSections{S::Basic, S::Network, S::PollCommand};

// The KT310-C's pages beyond the first three are made by identification: the gateway pages go
// (from the back), its reporting-format and threshold pages come at fixed places.
constexpr std::array<int, 5> kPagesNotOnKt310C{kPageJsonTemplate, kPageJson, kPagePollCommand,
                                               kPageTransMode, kPageMqtt};
// The second value is the tab's place. The reporting page fits on any firmware; the threshold page
// depends on the version, which FitsTab checks.
constexpr std::array<FittedTab, 2> kKt310CTabs{{
    {kPageKt310, 2, R::Always},
    {kPageKt310Threshold, 3, R::WithThresholdFirmware},
}};
// The other models never show the KT310-C's pages.
constexpr std::array<int, 2> kKt310CPagesOnly{kPageKt310, kPageKt310Threshold};

// Bit n stands for port n, counted from 0, so this mask allows ports 0 and 1.
constexpr std::uint8_t kDevicePortsMask = 0b011; // "串口1" and "串口2"
// Bit 2 alone, which has to match kSensorPort below: 0b100 >> 2 leaves the bit that EveryTypeOnce
// tests.
constexpr std::uint8_t kSensorPortMask = 0b100;  // "--"
constexpr std::size_t kSensorPort = 2;
// Goes into fixedWorkMode of the KT310-C; the other entries hold -1 there and in fixedPort.
constexpr int kKt310CWorkMode = 1;

// "工作模式,RS485 串口" / "工作模式,UART 串口", followed by the port number.
constexpr std::string_view kRs485WorkMode =
    "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,RS485 \xB4\xAE\xBF\xDA";
// A hex escape swallows each hex digit that follows it, so text beginning with 0-9 or A-F directly
// after an escape needs a literal of its own. Adjacent literals are joined, which is why the
// longer texts below can be split.
constexpr std::string_view kUartWorkMode = "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,UART \xB4\xAE\xBF\xDA";

// Entries are found by their type or command line name, and TypeFromIdentification takes the first
// one that fits. RV and RW share a device class and differ there only in sensorSeries, 1 and 0. A
// second NbIotSensor entry would never be reached that way, since that class is matched without
// its series. Designated initializers must keep the order in which ModelDescriptor declares its
// fields.
constexpr std::array<ModelDescriptor, 5> kModels{{
    {.type = DeviceType::Kt320,
     .name = "KT320",
     .panelName = "KT320",
     .commandLineName = "kt320",
     .deviceClass = DeviceClass::Gateway,
     .sensorSeries = 0,
     // "产品:KT320  功能:无线协议网关  串口" n "-RS485通信"
     .texts = {true, true,
               "\xB2\xFA\xC6\xB7:KT320  \xB9\xA6\xC4\xDC:\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9\xCD\xF8"
               "\xB9\xD8  \xB4\xAE\xBF\xDA",
               "-RS485\xCD\xA8\xD0\xC5", kRs485WorkMode},
     .tabsFollowWorkMode = true,
     .tabsRemoved = kKt310CPagesOnly,
     .tabsFitted = {},
     .fixedPort = -1,
     .fixedWorkMode = -1,
     .reads = kGatewayReads,
     .writes = kGatewayPages,
     .fileSections = kGatewaySections,
     .panelReadings = false,
     .defaultFirmware = 30,
     .portMask = kDevicePortsMask,
     .defaultPort = 0,
     .hasReadings = false},
    {.type = DeviceType::Kt310B,
     .name = "KT310-B",
     .panelName = "KT310",
     .commandLineName = "kt310b",
     .deviceClass = DeviceClass::Gateway,
     .sensorSeries = 0,
     // "产品:KT310-B  功能:无线协议网关  串口" n "-UART TTL"
     .texts = {true, true,
               "\xB2\xFA\xC6\xB7:KT310-B  \xB9\xA6\xC4\xDC:\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9\xCD"
               "\xF8\xB9\xD8  \xB4\xAE\xBF\xDA",
               "-UART TTL", kUartWorkMode},
     .tabsFollowWorkMode = true,
     .tabsRemoved = kKt310CPagesOnly,
     .tabsFitted = {},
     .fixedPort = -1,
     .fixedWorkMode = -1,
     .reads = kGatewayReads,
     .writes = kGatewayPages,
     .fileSections = kGatewaySections,
     .panelReadings = true,
     .defaultFirmware = 30,
     .portMask = kDevicePortsMask,
     .defaultPort = 0,
     .hasReadings = true},
    {.type = DeviceType::Kt310C,
     .name = "KT310-C",
     .panelName = "",
     .commandLineName = "kt310c",
     .deviceClass = DeviceClass::NbIotSensor,
     .sensorSeries = 0,
     // "产品:KT310-C  功能:温湿度上报"; "NB-IOT无线协议"
     .texts = {false, false,
               "\xB2\xFA\xC6\xB7:KT310-C  \xB9\xA6\xC4\xDC:\xCE\xC2\xCA\xAA\xB6\xC8\xC9\xCF\xB1"
               "\xA8",
               "", "NB-IOT\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9"},
     .tabsFollowWorkMode = false,
     .tabsRemoved = kPagesNotOnKt310C,
     .tabsFitted = kKt310CTabs,
     .fixedPort = static_cast<int>(kSensorPort),
     .fixedWorkMode = kKt310CWorkMode,
     .reads = kKt310CReads,
     .writes = kKt310CPages,
     .fileSections = kKt310CSections,
     .panelReadings = false,
     .defaultFirmware = kKt310ThresholdFirmware,
     .portMask = kSensorPortMask,
     .defaultPort = kSensorPort,
     .hasReadings = true},
    {.type = DeviceType::Rv,
     .name = "RV",
     .panelName = "",
     .commandLineName = "rv",
     .deviceClass = DeviceClass::WirelessSensor,
     .sensorSeries = 1,
     // "产品:RV Series  功能: 无线传感器  串口" n "-UART TTL"
     .texts = {true, false,
               "\xB2\xFA\xC6\xB7:RV Series  \xB9\xA6\xC4\xDC: \xCE\xDE\xCF\xDF\xB4\xAB\xB8\xD0"
               "\xC6\xF7  \xB4\xAE\xBF\xDA",
               "-UART TTL", kUartWorkMode},
     .tabsFollowWorkMode = true,
     .tabsRemoved = kKt310CPagesOnly,
     .tabsFitted = {},
     .fixedPort = -1,
     .fixedWorkMode = -1,
     .reads = kRvReads,
     .writes = kRvPages,
     .fileSections = kRvSections,
     .panelReadings = false,
     .defaultFirmware = 10,
     .portMask = kDevicePortsMask,
     .defaultPort = 0,
     .hasReadings = true},
    {.type = DeviceType::Rw,
     .name = "RW",
     .panelName = "",
     .commandLineName = "rw",
     .deviceClass = DeviceClass::WirelessSensor,
     .sensorSeries = 0,
     // "产品:RW Series  功能: 无线传感器  串口" n "-UART TTL"
     .texts = {true, true,
               "\xB2\xFA\xC6\xB7:RW Series  \xB9\xA6\xC4\xDC: \xCE\xDE\xCF\xDF\xB4\xAB\xB8\xD0"
               "\xC6\xF7  \xB4\xAE\xBF\xDA",
               "-UART TTL", kUartWorkMode},
     .tabsFollowWorkMode = true,
     .tabsRemoved = kKt310CPagesOnly,
     .tabsFitted = {},
     .fixedPort = -1,
     .fixedWorkMode = -1,
     .reads = kGatewayReads,
     .writes = kGatewayPages,
     .fileSections = kGatewaySections,
     .panelReadings = false,
     .defaultFirmware = 10,
     .portMask = kDevicePortsMask,
     .defaultPort = 0,
     .hasReadings = true},
}};

// A device the utility does not know by its product code, or none: its common pages are all it
// reads and writes. A file saved without a known device keeps every gateway section, since the
// pages are then what a technician prepares for a device still to come.
constexpr ModelDescriptor kUnknownModel{.type = DeviceType::None,
                                        .name = "",
                                        .panelName = "",
                                        .commandLineName = "",
                                        .deviceClass = DeviceClass::Gateway,
                                        .sensorSeries = 0,
                                        .texts = {true, true, "", "", ""},
                                        .tabsFollowWorkMode = true,
                                        .tabsRemoved = kKt310CPagesOnly,
                                        .tabsFitted = {},
                                        .fixedPort = -1,
                                        .fixedWorkMode = -1,
                                        .reads = kCommonPages,
                                        .writes = kCommonPages,
                                        .fileSections = kGatewaySections,
                                        .panelReadings = false,
                                        .defaultFirmware = 0,
                                        .portMask = kDevicePortsMask,
                                        .defaultPort = 0,
                                        .hasReadings = false};

// Checks more than its name says: besides comparing each pair of types once, it requires every
// model's default port to be in its port mask.
constexpr bool EveryTypeOnce() {
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        for (std::size_t j = i + 1; j < kModels.size(); ++j) {
            if (kModels[i].type == kModels[j].type) {
                return false;
            }
        }
        // For the KT310-C, 0b100 >> 2 is 1 and passes; with default port 0 the lowest bit would be
        // 0 and the check would fail.
        if (((kModels[i].portMask >> kModels[i].defaultPort) & 1U) == 0) {
            return false;
        }
    }
    return true;
}
// Evaluated by the compiler, so a bad table entry fails the build and costs nothing at run time.
static_assert(EveryTypeOnce());

} // namespace

// The span covers static data and stays valid for the whole run. kUnknownModel is not part of it,
// so a loop over the models does not meet the fallback.
std::span<const ModelDescriptor> Models() {
    return kModels;
}

// Gives a usable descriptor for any value: None and product codes without an entry get
// kUnknownModel. The reference is to static data and may be kept.
const ModelDescriptor& ModelOf(DeviceType type) {
    const auto* model = std::find_if(kModels.begin(), kModels.end(),
                                     [type](const ModelDescriptor& m) { return m.type == type; });
    return model == kModels.end() ? kUnknownModel : *model;
}

// The class bytes take precedence over the product code, which decides only for the gateway class
// or when no entry fits the class and series.
DeviceType TypeFromIdentification(std::uint8_t productCode,
                                  const std::array<std::uint8_t, 2>& classBytes) {
    constexpr std::uint8_t kSeriesMask = 0x03;
    // The class sits in the upper bits of the first byte; the shift drops the bits below it.
    const auto deviceClass = static_cast<std::uint8_t>(classBytes[0] >> kDeviceClassShift);
    if (deviceClass != DeviceClass::Gateway) {
        // Only the low two bits count: 0x05 gives series 1 and 0x04 gives series 0. For a wireless
        // sensor these mean RV and RW; series 2 and 3 have no entry and fall through to the
        // product code.
        const auto series = static_cast<std::uint8_t>(classBytes[1] & kSeriesMask);
        for (const ModelDescriptor& model : kModels) {
            // The series tells wireless sensors apart; an NB-IoT sensor is recognized by its class
            // alone.
            const bool seriesMatters = model.deviceClass == DeviceClass::WirelessSensor;
            if (model.deviceClass == deviceClass &&
                (!seriesMatters || model.sensorSeries == series)) {
                return model.type;
            }
        }
    }
    // Any byte converts: 0xC2 becomes Kt320, while a code such as 0x50 yields a type without an
    // entry, for which ModelOf returns the fallback.
    return static_cast<DeviceType>(productCode);
}

// The match is exact and case-sensitive: "kt320" is found, "KT320" is not. No value means an
// unknown name, which callers can thus tell from DeviceType::None.
std::optional<DeviceType> TypeFromCommandLineName(std::string_view name) {
    for (const ModelDescriptor& model : kModels) {
        if (model.commandLineName == name) {
            return model.type;
        }
    }
    return std::nullopt;
}

// hasTab matters only to WithTab and firmware only to WithThresholdFirmware; for the other rules
// the argument is ignored.
bool PageTakesPart(const PlannedPage& planned, bool hasTab, std::uint8_t firmware) {
    switch (planned.rule) {
    case PageRule::Always:
        return true;
    case PageRule::WithTab:
        return hasTab;
    case PageRule::WithThresholdFirmware:
        // Inclusive: the threshold version itself already has the page.
        return firmware >= kKt310ThresholdFirmware;
    }
    // A rule outside the enumerators leaves the page out.
    return false;
}

// Concerns only tabs a model adds, so it is false for the Basic page although each model has it.
// Only the KT310-C lists such tabs; for other types the list is empty and the answer is false.
bool FitsTab(DeviceType type, int page, std::uint8_t firmware) {
    const auto& fitted = ModelOf(type).tabsFitted;
    return std::any_of(fitted.begin(), fitted.end(), [&](const FittedTab& tab) {
        // hasTab is passed as true because the question here is whether the tab belongs there at
        // all. A fitted tab with the rule WithTab would therefore pass, leaving the firmware rule
        // as the one that can refuse.
        return tab.page == page && PageTakesPart({tab.page, tab.rule}, true, firmware);
    });
}

} // namespace kelsun
