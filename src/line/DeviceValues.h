#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"
#include "view/ConfigFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Each device's own values on a production line: a table (CSV, one row per device, keyed by its
// IMEI or serial number) and templates in the configuration file's [LineValues] section that
// are filled in with the device's identity and a counter. Values are code-page-936 bytes as in a
// configuration file, and each is checked against its key's field before anything is written.
namespace kelsun {

// A value with the key it sets.
struct DeviceValue {
    ConfigKey key;
    GbkText value;
};

// Which identity a table's rows are keyed by: its key column's header.
enum class ValueKey : std::uint8_t { Imei, SerialNumber };

struct ValueRow {
    GbkText key;                 // IMEI or serial number, as in the table
    std::vector<GbkText> values; // one per column (an empty cell: empty)
    std::size_t line = 0;        // the row's line in the file, 1-based
};

struct ValueTable {
    std::string name; // the file's name, the table's name in the record store
    ValueKey keyKind = ValueKey::Imei;
    std::vector<ConfigKey> columns; // the value columns, in the table's order
    std::vector<ValueRow> rows;

    // The row of a device, or null.
    const ValueRow* Find(const GbkText& key) const;
};

// A problem of a table or template, where it is: "values.csv line 4, column Client_ID: ..."
// (UTF-8).
using ValueProblems = std::vector<std::string>;

// Reads a value table: UTF-8 (with or without a byte-order mark) or GBK, comma-separated with
// RFC 4180 quoting, a header row whose key column is named IMEI or SN and whose other columns
// are profile keys of `sections` (ASCII case ignored). Refused, with every problem named by
// line and column (the first 50, then how many more): no or two key columns, an unknown or
// repeated column, a column of [Device], of a start-up-only key or of the MQTT password, a row
// with too many or too few cells or a quote never closed, an empty or repeated key, a value that
// does not fit its field or has a character code page 936 lacks, a table without rows, a table
// larger than kMaxValueTableBytes. `name` names the file in problems.
struct ValueTableRead {
    std::optional<ValueTable> table;
    ValueProblems problems;
};
ValueTableRead ReadValueTable(std::string_view bytes, std::string_view name,
                              std::span<const ProfileSection> sections, std::uint8_t firmware);

// The largest value table read; a larger one is refused (a file's before it is read).
inline constexpr std::size_t kMaxValueTableBytes = std::size_t{16} * 1024 * 1024;

// Reads the table from its file (named in problems by its file name), refusing one larger than
// kMaxValueTableBytes before reading it.
ValueTableRead ReadValueTableFile(const std::filesystem::path& path,
                                  std::span<const ProfileSection> sections, std::uint8_t firmware);

// A template: the value of a key with placeholders {imei}, {sn}, {counter} or {counter:0N}
// (the counter zero-padded to N digits).
struct ValueTemplate {
    ConfigKey key;
    GbkText text;
};

struct ValueTemplates {
    std::vector<ValueTemplate> templates;
    // The counter's first value ([LineValues] Counter_Start, default 1) and its name in the record
    // store ([LineValues] Counter_Name, default the configuration file's name).
    std::int64_t counterStart = 1;
    std::string counterName;

    bool UsesCounter() const;
};

// The [LineValues] section of a configuration file's text, read as the configuration file is
// (PrivateProfile). Refused: a key that is no profile key of `sections`, or one of [Device], a
// start-up-only key or the MQTT password; an unknown placeholder or a stray brace; a
// Counter_Start that is not a whole number 0 or more; a key both in the templates and the table
// (`tableColumns`); a template that does not fit its field (its page judged on `firmware`) as it
// stands or, with placeholders,
// filled in for a 15-digit IMEI, a 20-character serial number and the counter's start.
struct ValueTemplatesRead {
    ValueTemplates templates;
    ValueProblems problems;
};
ValueTemplatesRead ReadValueTemplates(std::string_view fileText, std::string_view fileName,
                                      std::span<const ProfileSection> sections,
                                      std::span<const ConfigKey> tableColumns,
                                      std::uint8_t firmware);

// What a device's identity and counter fill a template with.
struct DeviceIdentity {
    GbkText imei;
    GbkText serialNumber;
    std::uint8_t firmware = 0; // whose pages judge list entries and KT310-C parts
};

// The device's values: its table row (when there is a table) and the templates filled in
// (`counter` when they use it), each checked against its field. Problems name the key and value.
struct DeviceValuesResult {
    std::vector<DeviceValue> values;
    ValueProblems problems;
};
DeviceValuesResult ValuesForDevice(const ValueRow* row, const ValueTable* table,
                                   const ValueTemplates& templates, const DeviceIdentity& identity,
                                   std::optional<std::int64_t> counter);

// The values as the text of a configuration file that holds only them, to be loaded over the
// line's file (a key it lacks leaves the field as the file set it).
std::string ValuesFileText(std::span<const DeviceValue> values);

} // namespace kelsun
