#include "common/AsciiText.h"
#include "common/Cp936Text.h"
#include "common/DecimalText.h"
#include "common/Utf8Validity.h"
#include "line/DeviceValues.h"
#include "line/ValueCsv.h"
#include "line/ValueKeys.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace kelsun {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Enough to fix a table by, few enough to read; a table wrong throughout would otherwise bury
// the first problems under thousands.
constexpr std::size_t kMaxProblems = 50;

std::string Number(std::size_t value) {
    return DecimalText(static_cast<std::int64_t>(value));
}

// A table of many thousand devices is well below this; a larger file is some other file.
std::string TooLarge() {
    return "larger than " + Number(kMaxValueTableBytes / (std::size_t{1024} * 1024)) +
           " MiB, which is no table of devices";
}

std::string Cells(std::size_t count) {
    return Number(count) + (count == 1 ? " cell" : " cells");
}

bool IsAscii(std::string_view text) {
    // Where char is signed, a byte such as 0xE4 is negative and would pass for less than 0x80
    // without the cast.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Problems named by file, line and column, the first kMaxProblems kept and the rest counted.
class TableProblems {
public:
    explicit TableProblems(std::string_view name) : name_(name) {}

    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): where, then what, as the text reads.
    void Add(std::size_t line, std::string_view column, std::string_view problem) {
        // Problems past the limit are only counted, before any text is built for them. Empty()
        // stays right, since the list is full by then.
        if (problems_.size() >= kMaxProblems) {
            ++more_;
            return;
        }
        std::string text = name_ + " line " + Number(line);
        if (!column.empty()) {
            text += ", column ";
            text += column;
        }
        problems_.push_back(text + ": " + std::string(problem));
    }
    void AddForFile(std::string_view problem) {
        problems_.push_back(name_ + ": " + std::string(problem));
    }
    bool Empty() const { return problems_.empty(); }

    ValueProblems Take() {
        // The closing line comes on top of the limit: 53 problems give 50 entries and then "… and
        // 3 more". The list is moved out, so this is called once, when reading ends.
        if (more_ > 0) {
            problems_.push_back("\xE2\x80\xA6 and " + Number(more_) + " more");
        }
        return std::move(problems_);
    }

private:
    std::string name_;
    ValueProblems problems_;
    std::size_t more_ = 0;
};

// The table's columns as its header row names them.
struct Header {
    std::vector<std::string> names;             // UTF-8, for messages
    std::vector<std::optional<ConfigKey>> keys; // per column; none for the key column
    std::optional<std::size_t> keyColumn;
    ValueKey keyKind = ValueKey::Imei;
};

Header ReadHeader(const CsvRecord& record, bool utf8, std::span<const ProfileSection> sections,
                  TableProblems& problems) {
    Header header;
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        const std::string_view cell = TrimAsciiBlanks(record.cells[i]);
        std::string name =
            utf8 && IsValidUtf8(cell) ? std::string(cell) : Cp936ToUtf8(GbkText(cell));
        if (name.empty()) {
            name = Number(i + 1);
        }
        header.names.push_back(name);
        header.keys.emplace_back();
        const bool imei = EqualsIgnoringAsciiCase(cell, "IMEI");
        if (imei || EqualsIgnoringAsciiCase(cell, "SN")) {
            if (header.keyColumn) {
                problems.Add(record.line, name,
                             "a second key column: the table is keyed by IMEI or by SN, not both");
            } else {
                header.keyColumn = i;
                header.keyKind = imei ? ValueKey::Imei : ValueKey::SerialNumber;
            }
            continue;
        }
        ValueKeyLookup lookup = FindValueKey(cell, sections);
        if (!lookup.key) {
            problems.Add(record.line, name, lookup.problem);
            continue;
        }
        const auto first = std::find(header.keys.begin(), header.keys.end() - 1, lookup.key);
        if (first != header.keys.end() - 1) {
            problems.Add(record.line, name,
                         "repeats column " +
                             Number(static_cast<std::size_t>(first - header.keys.begin()) + 1));
            continue;
        }
        header.keys.back() = lookup.key;
    }
    if (!header.keyColumn) {
        problems.Add(record.line, {}, "no key column: one column must be named IMEI or SN");
    }
    return header;
}

} // namespace

const ValueRow* ValueTable::Find(const GbkText& key) const {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [key](const ValueRow& r) { return r.key == key; });
    return row == rows.end() ? nullptr : &*row;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the bytes, then the name they go by.
ValueTableRead ReadValueTable(std::string_view bytes, std::string_view name,
                              std::span<const ProfileSection> sections, std::uint8_t firmware) {
    TableProblems problems(name);
    if (bytes.size() > kMaxValueTableBytes) {
        problems.AddForFile(TooLarge());
        return {std::nullopt, problems.Take()};
    }
    // A byte-order mark says UTF-8; without one, text that is valid UTF-8 is taken as such and
    // anything else as code page 936, as a spreadsheet saves it on a Chinese Windows.
    const bool byteOrderMark = bytes.starts_with(kUtf8ByteOrderMark);
    if (byteOrderMark) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    const bool utf8 = byteOrderMark || IsValidUtf8(bytes);

    CsvReader reader(bytes);
    CsvRecord record;
    if (!reader.Next(record)) {
        problems.AddForFile("empty: a header row naming the columns is needed");
        return {std::nullopt, problems.Take()};
    }
    if (!record.problem.empty()) {
        problems.Add(record.line, {}, record.problem);
        return {std::nullopt, problems.Take()};
    }
    const Header header = ReadHeader(record, utf8, sections, problems);

    ValueTable table;
    table.name = std::string(name);
    table.keyKind = header.keyKind;
    for (const std::optional<ConfigKey>& key : header.keys) {
        if (key) {
            table.columns.push_back(*key);
        }
    }
    std::unordered_map<std::string, std::size_t> keyLines;
    while (reader.Next(record)) {
        if (!record.problem.empty()) {
            problems.Add(record.line, {}, record.problem);
            continue;
        }
        if (record.cells.size() != header.names.size()) {
            problems.Add(record.line, {},
                         Cells(record.cells.size()) + " where the header has " +
                             Number(header.names.size()));
            continue;
        }
        ValueRow row;
        row.line = record.line;
        for (std::size_t i = 0; i < record.cells.size(); ++i) {
            const std::string& cell = record.cells[i];
            // ASCII reads the same in both; other cells of a GBK table are taken as they are.
            std::optional<GbkText> converted =
                utf8 && !IsAscii(cell) ? Utf8ToCp936(cell) : GbkText(cell);
            if (!converted) {
                problems.Add(record.line, header.names[i],
                             IsValidUtf8(cell)
                                 ? "\"" + cell + "\" holds a character code page 936 (GBK) lacks"
                                 : "no valid UTF-8, yet the file begins as UTF-8");
                continue;
            }
            GbkText value = std::move(*converted);
            if (i == header.keyColumn) {
                if (value.Empty()) {
                    problems.Add(record.line, header.names[i], "no key: the cell is empty");
                } else if (const auto [first, added] = keyLines.emplace(value.Bytes(), record.line);
                           !added) {
                    problems.Add(record.line, header.names[i],
                                 QuotedValue(value) + " is also the key of line " +
                                     Number(first->second));
                }
                row.key = std::move(value);
            } else if (header.keys[i]) {
                const std::string problem = ValueProblem(*header.keys[i], value, firmware);
                if (!problem.empty()) {
                    problems.Add(record.line, header.names[i], problem);
                }
                row.values.push_back(std::move(value));
            }
        }
        table.rows.push_back(std::move(row));
    }
    if (table.rows.empty() && problems.Empty()) {
        problems.AddForFile("no rows below the header");
    }
    if (!problems.Empty()) {
        return {std::nullopt, problems.Take()};
    }
    return {std::move(table), {}};
}

ValueTableRead ReadValueTableFile(const std::filesystem::path& path,
                                  std::span<const ProfileSection> sections, std::uint8_t firmware) {
    const std::u8string fileName = path.filename().u8string();
    const std::string name(fileName.begin(), fileName.end());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return {std::nullopt, {name + ": " + error.message()}};
    }
    if (size > kMaxValueTableBytes) {
        return {std::nullopt, {name + ": " + TooLarge()}}; // refused before reading it
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream file(path, std::ios::binary);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return {std::nullopt, {name + ": could not be read"}};
    }
    return ReadValueTable(bytes, name, sections, firmware);
}

} // namespace kelsun
