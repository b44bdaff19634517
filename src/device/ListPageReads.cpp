// Reads of the pages that hold lists of entries: poll commands, JSON devices and templates, and
// the KT310-C's reporting format and thresholds.

#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/PageReads.h"
#include "device/RowRead.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kelsun {
namespace {

using Data = std::span<const std::uint8_t>;
using EntryStore = bool (DeviceConfig::*)(std::uint8_t, Data);

// Rows first .. first + count - 1 into entries 0 .. count - 1 of the page's list.
bool ReadEntries(DeviceSession& session, int pageIndex, std::size_t first, std::size_t count,
                 EntryStore store) {
    for (std::size_t entry = 0; entry < count; ++entry) {
        const auto reply = ReadPageRow(session, pageIndex, RowSource::Port, first + entry);
        if (!reply) {
            return false;
        }
        (session.record.*store)(static_cast<std::uint8_t>(entry), *reply);
    }
    return true;
}

bool ReadListPage(DeviceSession& session, int pageIndex, int item, std::size_t first,
                  std::size_t count, EntryStore store) {
    // A list with nothing chosen yet (as at start-up) shows its first entry once read.
    item = std::max(item, 0);
    if (item >= static_cast<int>(count)) {
        // Nothing on the wire to blame, yet the technician must know the page was not read.
        session.ReportRefusal(pageIndex,
                              "读取失败：" +
                                  std::string(TabCaptions[static_cast<std::size_t>(pageIndex)]) +
                                  " 没有条目" + std::to_string(item),
                              false);
        return false;
    }
    if (!ReadEntries(session, pageIndex, first, count, store)) {
        return false;
    }
    session.view.ShowEntry(pageIndex, item);
    return true;
}

// The sensor's register images are taken only whole, so a store may refuse a short reply.
struct Kt310Rows {
    std::size_t first;
    std::size_t count;
    EntryStore store;
};
constexpr std::array<Kt310Rows, 3> kKt310FormatRows{{
    {PortRow::KT310KeyNameFirst, PortRow::KT310KeyNameRows, &DeviceConfig::SetKeyName},
    {PortRow::KT310AttributeNameFirst, PortRow::KT310AttributeNameRows,
     &DeviceConfig::SetAttributeName},
    {PortRow::KT310AttributeValueFirst, PortRow::KT310AttributeValueRows,
     &DeviceConfig::SetAttributeValue},
}};

// The threshold rows and their record fields.
struct ThresholdRow {
    std::size_t row;
    bool (DeviceConfig::*store)(Data);
};
constexpr std::array<ThresholdRow, 3> kThresholdRows{{
    {PortRow::ThresholdSwitch, &DeviceConfig::SetThresholdSwitch},
    {PortRow::TemperatureLimits, &DeviceConfig::SetTemperatureLimits},
    {PortRow::HumidityLimits, &DeviceConfig::SetHumidityLimits},
}};

} // namespace

bool ReadPollCommands(DeviceSession& session) {
    const int item = session.view.Page(kPagePollCommand).ComboIndex(PollCommandControl::IndexList);
    if (!ReadEntries(session, kPagePollCommand, PortRow::PollCommandFirst, PortRow::PollCommandRows,
                     &DeviceConfig::SetPollCommand)) {
        return false;
    }
    session.view.ShowEntry(kPagePollCommand, item);
    return true;
}

bool ReadDeviceJson(DeviceSession& session, int item) {
    return ReadListPage(session, kPageJson, item, PortRow::DeviceJsonFirst, PortRow::DeviceJsonRows,
                        &DeviceConfig::SetDeviceJson);
}

bool ReadJsonTemplates(DeviceSession& session, int item) {
    return ReadListPage(session, kPageJsonTemplate, item, PortRow::JsonTemplateFirst,
                        PortRow::JsonTemplateRows, &DeviceConfig::SetJSONTemplate);
}

bool ReadKT310Format(DeviceSession& session) {
    const auto head = ReadPageRow(session, kPageKt310, RowSource::Port, PortRow::KT310FormatHead);
    if (!head) {
        return false;
    }
    session.record.SetKT310Head(*head);
    for (const Kt310Rows& rows : kKt310FormatRows) {
        if (!ReadEntries(session, kPageKt310, rows.first, rows.count, rows.store)) {
            return false;
        }
    }
    return true;
}

bool ReadKT310Threshold(DeviceSession& session) {
    for (const ThresholdRow& threshold : kThresholdRows) {
        const auto reply = ReadPageRow(session, kPageKt310Threshold, RowSource::Port, threshold.row,
                                       DeviceConfig::kRegisterSize);
        if (!reply) {
            return false;
        }
        (session.record.*threshold.store)(*reply);
    }
    if (FitsTab(session.deviceType, kPageKt310Threshold, session.record.GetFirmware())) {
        session.view.ShowKt310Thresholds();
    }
    return true;
}

} // namespace kelsun
