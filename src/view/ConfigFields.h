#pragma once

#include "config/CountedBytes.h"
#include "config/PortConfig.h"
#include "config/ProfileSection.h"
#include "config/TextSlot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace kelsun {

// How a configuration-file key's value is written and what it may hold.
enum class FieldEncoding : std::uint8_t {
    ListIndex,  // decimal index of a list: 0 .. limit - 1
    Number,     // decimal number: minimum .. limit
    Ipv4,       // exactly four dot-separated decimal octets 0-255
    Text,       // code-page-936 text of at most `limit` bytes, no NUL; empty clears
    HexContent, // hex digits (even count) of at most `limit` bytes; empty clears
    HexBytes,   // hex digits (even count) of 1 .. `limit` bytes, or exactly `limit` when `exact`
    Check,      // 0 or 1; a present empty key clears the box
    HexFlag,    // 0 or 1
    DeviceId,   // exactly `limit` hex digits; empty leaves the device ID unwritten
    Info,       // [Device]: where the file came from, never written to a device
    StartUp,    // read at start-up only (default.ini), never written to a device
};

// Where a field's value lies on the device. List entries and the KT310-C parts have no place
// here: their pages assemble whole entry images (PollCommandImage, TemplateImage, Kt310Form).
enum class FieldPlace : std::uint8_t {
    None,          // not on the device, or read and written by its page's own steps
    PortRow,       // row `row` of the current port's register table
    BroadcastRow,  // row `row` of the broadcast table
    PortBroadcast, // broadcast row `row` + the current port's index (one register per port)
};

// How the value's bytes sit in its row.
enum class RowLayout : std::uint8_t {
    Byte,    // the byte at `offset`
    Word,    // a 16-bit value at `offset`, high byte first
    Bits,    // the bits `mask` of the byte at `offset`: a list index in those bits, or a box
    Octets,  // the four octets of an IPv4 address, first octet first
    Text,    // code-page-936 text ended by two zero bytes (the row's length varies)
    Counted, // a length byte, the bytes and one zero byte (the row's length varies)
    Bytes,   // the row's bytes as they are (the device ID)
};

// The record's copy of a field: a member of the current port's PortConfig, or none (header
// fields and fields the record does not keep). Only a field that code besides the field table
// uses needs a member, and a counted content, which its page shows from the record's copy.
using PortMember =
    std::variant<std::monostate, std::uint8_t PortConfig::*, std::uint16_t PortConfig::*,
                 std::array<std::uint8_t, 4> PortConfig::*, CountedBytes PortConfig::*,
                 TextSlot PortConfig::*>;

// The page control that shows a field. `label` names it in the technician's messages; a field
// without a label is never refused on its page (a list, a box, or a field with its own rule).
struct FieldControl {
    int page = -1; // kPage..., -1: no page control (the page's own steps handle it)
    // The template's controlId: a constant of the page's *Controls.h when other code names the
    // control too, else the number itself (the page template test holds each against the .ui).
    int control = 0;
    int hexBox = 0; // HexContent and HexFlag: the box that says the text is hex
    std::string_view label{};
    // Text kinds: at most this many bytes arrive from a file.
    std::size_t fileTextMax = std::numeric_limits<std::size_t>::max();
};

// Where the device keeps a field and where the record keeps its copy.
struct FieldRegister {
    FieldPlace place = FieldPlace::None;
    std::size_t row = 0;
    RowLayout layout = RowLayout::Byte;
    std::uint8_t offset = 0;
    std::uint8_t mask = 0xFF; // Bits only
    PortMember member{};
};

// One key of the configuration file: its name, the values the device's register and the page
// take, the control that shows it and the register that holds it. Reading, writing, the page's
// checks, loading, saving and comparing configurations all go by these rows, and the files'
// layout is made from them.
struct ConfigField {
    ProfileSection section;
    std::string_view name; // as the file spells it
    std::size_t key;       // position in its section, from the rows' order
    FieldEncoding encoding;
    std::uint32_t limit = 0;   // list count, number maximum, or byte size
    std::uint32_t minimum = 0; // Number only
    bool exact = false;        // HexBytes only
    FieldControl shown{};
    FieldRegister stored{};
};

// Every key of every section a configuration file holds, in section and key order.
std::span<const ConfigField> ConfigFields();

// The row of a key, or nothing for a key the table does not have (the [Tools] section).
std::optional<ConfigField> FindConfigField(ProfileSection section, std::size_t key);

// Every row of a section, in key order.
std::span<const ConfigField> SectionFields(ProfileSection section);

// The sections' names and keys as the start-up profile and the configuration files hold them:
// the rows' keys and the [Tools] section, which only the tool window reads.
ProfileLayout ProfileSections();

// The key's name, as the file spells it.
std::string_view ConfigKeyName(ProfileSection section, std::size_t key);

// Positions of the keys that code names, each checked against its row's name.
inline constexpr std::size_t kWorkModeKey = 6;   // [Basic] WorkMode
inline constexpr std::size_t kToolButtonKey = 7; // [Basic] ToolButton
inline constexpr std::size_t kMqttPasswordKey = 2;
// The KT310-C reporting block: the head, then four key names, five attribute names and five
// attribute values.
inline constexpr std::size_t kKt310FirstKeyName = 1;
inline constexpr std::size_t kKt310FirstAttributeName = kKt310FirstKeyName + 4;
inline constexpr std::size_t kKt310FirstAttributeValue = kKt310FirstAttributeName + 5;
// Which device a saved configuration came from; loading only compares the model.
namespace DeviceKey {
inline constexpr std::size_t Model = 0;
inline constexpr std::size_t Firmware = 1;
inline constexpr std::size_t Imei = 2;
inline constexpr std::size_t SerialNumber = 3;
inline constexpr std::size_t SavedAt = 4;
} // namespace DeviceKey
// The tool window's RV configuration-data encryption: the key and the counter constant the
// devices share, kept out of the program.
namespace ToolsKey {
inline constexpr std::size_t RvKey = 0;
inline constexpr std::size_t RvCounterConstant = 1;
} // namespace ToolsKey

} // namespace kelsun
