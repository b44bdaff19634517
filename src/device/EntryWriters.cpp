/*
 * Builds the row writes for the list pages and the KT310 pages, and hands each set to WriteRows in
 * the order it is to be sent. A list page sends the entry being shown first, from the image it
 * supplied, and then the other entries from the record. The KT310 pages take everything from the
 * record and address the sensor port.
 */
#include "config/DeviceConfig.h"
#include "device/ConfigWriter.h"
#include "device/RowWrites.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"

#include <array>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename Entries> Bytes EntryBytes(const Entries& entries, std::uint8_t i) {
    const auto entry = entries.GetEntry(i);
    return {entry.begin(), entry.end()};
}

// Where an entry list lives: its page, its first row and how its entries are kept.
struct EntryListRows {
    int pageIndex;
    std::size_t firstRow;
    std::size_t count;
    std::size_t entrySize;
    // Copies entry `i` out of the record as bytes, whatever type the list itself uses.
    Bytes (*entry)(const DeviceConfig&, std::uint8_t);
    // The matching setter in the record, called for the shown entry through its write's callback.
    bool (DeviceConfig::*store)(std::uint8_t, std::span<const std::uint8_t>);
};

// By EntryList.
constexpr std::array<EntryListRows, 3> kEntryLists{{
    {kPagePollCommand, PortRow::PollCommandFirst, PollCommand::kEntryCount, PollCommand::kEntrySize,
     [](const DeviceConfig& r, std::uint8_t i) { return EntryBytes(r.GetPollCommand(), i); },
     &DeviceConfig::SetPollCommand},
    {kPageJsonTemplate, PortRow::JsonTemplateFirst, JSONTemplate::kEntryCount,
     JSONTemplate::kEntrySize,
     [](const DeviceConfig& r, std::uint8_t i) { return EntryBytes(r.GetJSONTemplate(), i); },
     &DeviceConfig::SetJSONTemplate},
    {kPageJson, PortRow::DeviceJsonFirst, DeviceJson::kEntryCount, DeviceJson::kEntrySize,
     [](const DeviceConfig& r, std::uint8_t i) { return EntryBytes(r.GetDeviceJson(), i); },
     &DeviceConfig::SetDeviceJson},
}};

constexpr std::string_view kEntryImageRefused = "条目数据无效，未写入";

Bytes Kt310FormatHead(const KT310OnlineTH& format) {
    const auto head = format.GetHead();
    return {head.begin(), head.end()};
}

// Copies the entry's bytes, so the row does not depend on how long the getter's result lives.
template <typename Entry> RowWrite SensorRow(std::size_t row, const Entry& entry) {
    return {RowTarget::SensorPort, row, Bytes(entry.begin(), entry.end())};
}

} // namespace

void WriteEntry(DeviceSession& session, EntryList list, std::span<const std::uint8_t> image) {
    // The table is indexed by the enum's value, so its order must follow EntryList; a value beyond
    // the table throws.
    const EntryListRows& rows = kEntryLists.at(static_cast<std::size_t>(list));
    // An image of another size or index would land in a neighbouring list's rows.
    if (image.size() != rows.entrySize + 1 || image.back() >= rows.count) {
        // `false` means no message box has explained the refusal, so the reason goes to the log
        // and the report only.
        session.ReportRefusal(rows.pageIndex, kEntryImageRefused, false);
        return;
    }
    // The last byte of the image is the zero-based entry index and the bytes before it are the
    // entry. Index 2 therefore goes to the list's first row plus 2.
    const std::uint8_t shown = image.back();
    const Bytes entry(image.begin(), image.end() - 1);
    const auto store = rows.store;
    // The record is not changed here: the new entry travels with its row as a callback. The
    // callback captures its values by copy, so it does not refer to this function's locals.
    std::vector<RowWrite> writes{
        {RowTarget::Port, rows.firstRow + shown, entry,
         [shown, entry, store](DeviceConfig& r) { (r.*store)(shown, entry); }}};
    // The shown entry is skipped because the record may still hold its earlier content, which
    // would overwrite the new one. In a list of four with index 2 shown, the order is 2, 0, 1, 3.
    for (std::uint8_t i = 0; i < rows.count; ++i) {
        if (i != shown) {
            // These rows need no callback, since their bytes come from the record already.
            writes.push_back({RowTarget::Port, rows.firstRow + i, rows.entry(session.record, i)});
        }
    }
    WriteRows(session, rows.pageIndex, writes);
}

// Sends the head, then the attribute names, the attribute values and the key names, all from one
// copy of the format.
void WriteKT310Format(DeviceSession& session) {
    const KT310OnlineTH format = session.record.GetKT310OnlineTH();
    std::vector<RowWrite> rows{
        {RowTarget::SensorPort, PortRow::KT310FormatHead, Kt310FormatHead(format)}};
    for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
        rows.push_back(SensorRow(PortRow::KT310AttributeNameFirst + i, format.GetAttributeName(i)));
    }
    for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
        rows.push_back(
            SensorRow(PortRow::KT310AttributeValueFirst + i, format.GetAttributeValue(i)));
    }
    for (std::uint8_t i = 0; i < KT310OnlineTH::kKeyNameCount; ++i) {
        rows.push_back(SensorRow(PortRow::KT310KeyNameFirst + i, format.GetKeyName(i)));
    }
    WriteRows(session, kPageKt310, rows);
}

// Sends what the record holds, so the page's fields must have been stored there beforehand.
void WriteKT310Threshold(DeviceSession& session) {
    const DeviceConfig& record = session.record;
    const std::array<RowWrite, 3> rows{{
        SensorRow(PortRow::ThresholdSwitch, record.GetThresholdSwitch()),
        SensorRow(PortRow::TemperatureLimits, record.GetTemperatureLimits()),
        SensorRow(PortRow::HumidityLimits, record.GetHumidityLimits()),
    }};
    WriteRows(session, kPageKt310Threshold, rows);
}

} // namespace kelsun
