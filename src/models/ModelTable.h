#pragma once

#include "config/ProfileSection.h"
#include "models/DeviceType.h"
#include "models/PageTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelsun {

// Firmware from which a KT310-C has the threshold page.
inline constexpr std::uint8_t kKt310ThresholdFirmware = 23;

// When a page of a model's plan takes part in an operation.
enum class PageRule : std::uint8_t {
    Always,
    WithTab,               // only while the page has a tab (the work mode and lists decide)
    WithThresholdFirmware, // only on firmware from kKt310ThresholdFirmware on
};

struct PlannedPage {
    int page;
    PageRule rule;
};

// A tab identification gives the model, at a fixed position.
struct FittedTab {
    int page;
    int position;
    PageRule rule;
};

// What the window says about a model: the product text of the status static, the Basic page's
// work-mode label and whether its work-mode list is shown. Texts are code-page-936 bytes, as the
// pages take them (the UTF-8 text stands in the comment). For a numbered model the device port
// number (1-based) follows `product`, then `productEnd`, and it also ends `workModeLabel`.
struct ModelTexts {
    bool numbered;
    bool workModeShown;
    std::string_view product;
    std::string_view productEnd;
    std::string_view workModeLabel;
};

// How identification tells the model from the class register (0xFFC1): bits 7-5 of its high
// byte are the device class, and for the wireless sensors bits 1-0 of its low byte the series.
// Class 0 (the gateways) leaves the product code to decide.
inline constexpr unsigned kDeviceClassShift = 5;
namespace DeviceClass {
inline constexpr std::uint8_t Gateway = 0;
inline constexpr std::uint8_t NbIotSensor = 2;
inline constexpr std::uint8_t WirelessSensor = 4;
} // namespace DeviceClass

// Everything the utility and the simulator know of one device model. Every layer that behaves
// differently by model asks this entry; nothing else spells a product code.
struct ModelDescriptor {
    DeviceType type;
    std::string_view name;            // as kelsun-cli prints it: "KT320", "KT310-B", ...
    std::string_view panelName;       // the information panel's product box ("" for none)
    std::string_view commandLineName; // the simulator's --model name

    std::uint8_t deviceClass;  // class register, high byte bits 7-5
    std::uint8_t sensorSeries; // class register, low byte bits 1-0 (class WirelessSensor)

    ModelTexts texts;

    // Tabs. A model whose tabs follow the work mode gets them from the Basic and Network pages'
    // lists; otherwise identification fits them once: it removes `tabsRemoved`, puts the port
    // list on `fixedPort` and the work mode on `fixedWorkMode`, inserts `tabsFitted` and attaches
    // the sensor blocks.
    bool tabsFollowWorkMode;
    std::span<const int> tabsRemoved;
    std::span<const FittedTab> tabsFitted;
    int fixedPort;     // port list index, -1: the one the class register names
    int fixedWorkMode; // work mode list index, -1: as the device reports

    // Pages read by read all, written by write all (in this order, after Basic and Network), and
    // the configuration-file sections a file of this model holds.
    std::span<const PlannedPage> reads;
    std::span<const PlannedPage> writes;
    std::span<const ProfileSection> fileSections;

    // Temperature and humidity in the information panel.
    bool panelReadings;

    // The simulator's device: firmware when none is given, the ports that have a register space
    // (bit p: port index p), the port the utility is connected through by default, and whether
    // the readings registers hold values.
    std::uint8_t defaultFirmware;
    std::uint8_t portMask;
    std::size_t defaultPort;
    bool hasReadings;
};

// Every model of the family, in a fixed order.
std::span<const ModelDescriptor> Models();

// The entry of a type. A type without an entry (no device, or a product code the utility does not
// know) gets the entry of a device known only by its Basic and Network pages.
const ModelDescriptor& ModelOf(DeviceType type);

// The type identification finds from the identification register's product code and the class
// register's two bytes (the identification reply's when the class register did not answer).
DeviceType TypeFromIdentification(std::uint8_t productCode,
                                  const std::array<std::uint8_t, 2>& classBytes);

// The model the simulator's --model names, or nothing.
std::optional<DeviceType> TypeFromCommandLineName(std::string_view name);

// Whether a page of a plan takes part, given whether it has a tab and the firmware.
bool PageTakesPart(const PlannedPage& planned, bool hasTab, std::uint8_t firmware);

// Whether identification gives the model's device the page's tab (at the firmware).
bool FitsTab(DeviceType type, int page, std::uint8_t firmware);

} // namespace kelsun
