#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "device/ConfigWriter.h"
#include "device/DeviceView.h"
#include "device/FieldChecks.h"
#include "device/FieldRows.h"
#include "device/RowWrites.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDeviceIdNotWritten = "设备ID不是8位十六进制数字，未写入设备ID";

// In device-ID registration mode the read shows the device ID in the content field instead of
// the stored content, which the device keeps for its custom mode: it is sent only when the
// technician put something else there.
bool KeepsStoredRegistration(const DeviceSession& session, const PageAccess& page) {
    constexpr int kDeviceIdSetting = 1;
    if (page.ComboIndex(NetworkControl::RegistrationSettingList) != kDeviceIdSetting) {
        return false;
    }
    const std::vector<ConfigField> content = FieldsAtRow(kPageNetwork, kRegistrationContentRow);
    const auto rule = content.empty() ? std::nullopt : RuleOf(content.front());
    const auto shown = rule ? HexFieldValue(page, *rule) : std::nullopt;
    const auto id = session.record.GetDevice_ID();
    return shown && std::equal(shown->begin(), shown->end(), id.begin(), id.end());
}

// Eight hex digits or nothing: any other text leaves the device ID as it is, and says so.
bool WriteDeviceId(DeviceSession& session, const PageAccess& page) {
    const std::string text = page.Text(BasicControl::DeviceIdEdit).Bytes();
    // A non-hex character would go out as a made-up byte.
    if (text.size() != 2 * DeviceConfig::kDeviceIdSize || !IsHexText(text)) {
        session.operation.log.LogStatus(kDeviceIdNotWritten);
        return true;
    }
    const std::array<RowWrite, 1> row{FieldRowWrite(session, kPageBasic, kDeviceIdRow)};
    return WriteRows(session, kPageBasic, row);
}

// The device goes on without its work mode being taken; the status line still says so.
void WriteWorkMode(DeviceSession& session, const PageAccess& page) {
    const std::uint8_t mode = ListIndexByte(page, BasicControl::WorkModeList);
    const Bytes data{mode, 0};
    const LinkResult result = session.Write(PortRow::WorkMode, data);
    if (result.Ok()) {
        session.record.SetWorkMode(mode);
        return;
    }
    session.ReportFailure(FailedAction::Write, kPageBasic, PortRow::WorkMode, result);
}

// Writes the rows, each composed from the page before the first is sent.
bool WriteFieldRows(DeviceSession& session, int pageIndex, std::span<const FieldRow> rows) {
    std::vector<RowWrite> writes;
    writes.reserve(rows.size());
    for (const FieldRow& row : rows) {
        writes.push_back(FieldRowWrite(session, pageIndex, row));
    }
    return WriteRows(session, pageIndex, writes);
}

// A page whose rows go in the key order of their fields.
void WritePageFields(DeviceSession& session, int pageIndex) {
    if (FieldsWritable(session, pageIndex)) {
        WriteFieldRows(session, pageIndex, PageFieldRows(pageIndex));
    }
}

} // namespace

void WriteBasic(DeviceSession& session) {
    const PageAccess& page = session.view.Page(kPageBasic);
    if (!FieldsWritable(session, kPageBasic) || !WriteDeviceId(session, page)) {
        return;
    }
    if (!WriteFieldRows(session, kPageBasic, std::array{kSerialRow})) {
        return;
    }
    WriteWorkMode(session, page);
    if (session.Ended()) {
        return;
    }
    std::vector<FieldRow> rows{kSlaveAddressRow};
    std::ranges::copy(FieldRowsBesides(kPageBasic, kBasicStepRows), std::back_inserter(rows));
    WriteFieldRows(session, kPageBasic, rows);
}

void WriteNetwork(DeviceSession& session) {
    if (!FieldsWritable(session, kPageNetwork)) {
        return;
    }
    // Key order, as devices have always been written, and the protocol once more after the
    // server's address and port.
    std::vector<FieldRow> rows = PageFieldRows(kPageNetwork);
    const auto port = std::find(rows.begin(), rows.end(), kServerPortRow);
    if (port != rows.end()) {
        rows.insert(port + 1, kProtocolRow);
    }
    if (KeepsStoredRegistration(session, session.view.Page(kPageNetwork))) {
        std::erase(rows, kRegistrationContentRow);
    }
    WriteFieldRows(session, kPageNetwork, rows);
}

void WriteMqtt(DeviceSession& session) {
    WritePageFields(session, kPageMqtt);
}

void WriteTransMode(DeviceSession& session) {
    WritePageFields(session, kPageTransMode);
}

} // namespace kelsun
