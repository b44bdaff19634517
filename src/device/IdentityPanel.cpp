// The information panel: identity, identifiers, signal strength and readings.

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceState.h"
#include "device/DeviceView.h"
#include "device/Identification.h"
#include "device/ReadingSample.h"
#include "device/RowRead.h"
#include "link/Waiter.h"
#include "models/ModelTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kelsun {
namespace {

// Waited after the identity request, answered or not, before the next request goes out.
constexpr std::chrono::milliseconds kAfterIdentity{10};

// The identifier rows: where each reply goes in the record and on the panel.
struct IdentifierRow {
    std::size_t row;
    bool (DeviceConfig::*store)(std::span<const std::uint8_t>);
    // Also the length taken from the reply with first(), which needs a reply at least this long.
    std::size_t size;
    int control;
};
// The order here is the order of the requests. Each setter is held as a member pointer, so one
// loop in ReadIdentification serves all four rows.
constexpr std::array<IdentifierRow, 4> kIdentifierRows{{
    {BroadcastRow::DeviceImei, &DeviceConfig::SetDevice_IMEI, DeviceConfig::kImeiSize,
     MainControl::ImeiEdit},
    {BroadcastRow::DeviceSerialNumber, &DeviceConfig::SetDevice_SN, DeviceConfig::kSerialNumberSize,
     MainControl::SerialNumberEdit},
    {BroadcastRow::SimImsi, &DeviceConfig::SetSIM_IMSI, DeviceConfig::kImsiSize,
     MainControl::ImsiEdit},
    {BroadcastRow::SimIccid, &DeviceConfig::SetSIM_ICCID, DeviceConfig::kIccidSize,
     MainControl::IccidEdit},
}};

// snprintf returns the length the text needs, so a result must stay below the 32 bytes of the
// buffer: a signal byte gives at most three digits, a reading such as -327.68 seven characters. A
// negative return, meaning a formatting error, becomes an empty text.
GbkText Formatted(const char* format, auto value) {
    std::array<char, 32> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), format, value);
    return GbkText(std::string_view(buffer.data(), static_cast<std::size_t>(std::max(length, 0))));
}

// Takes the product from the record, so the reply has to be stored there before this runs.
void ShowIdentity(PageAccess& panel, const DeviceState& device) {
    const ModelDescriptor& model = ModelOf(static_cast<DeviceType>(device.record.GetProduct()));
    panel.SetText(MainControl::ProductEdit, GbkText(model.panelName));
    panel.SetText(MainControl::FirmwareEdit, device.Identity().firmware);
}

// Signal strength; false when the operation was ended.
bool ReadSignal(DeviceSession& session) {
    const OptionalRow signal =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::SignalStrength,
                        DeviceConfig::kRegisterSize);
    if (signal.outcome == RowOutcome::Answered) {
        session.record.SetSignalStrength(signal.data);
        session.view.Panel().SetText(MainControl::SignalEdit, Formatted("%d", int{signal.data[0]}));
    }
    // A skipped signal counts as success, so ReadIdentification and RefreshReadings still go on to
    // the readings.
    return signal.outcome != RowOutcome::Ended;
}

// Temperature and humidity, on a model that has them. A missing reply empties the boxes when
// `clearWhenMissing`.
bool ReadReadings(DeviceSession& session, bool clearWhenMissing) {
    // Without readings no request is sent and the boxes stay untouched; true lets the caller
    // finish normally.
    if (!HasReadings(session.record.GetProduct())) {
        return true;
    }
    const OptionalRow readings =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::Readings, kReadingsSize);
    PageAccess& panel = session.view.Panel();
    if (readings.outcome == RowOutcome::Answered) {
        const Readings values = DecodeReadings(readings.data);
        panel.SetText(MainControl::TemperatureEdit, Formatted("%.2f", values.temperature));
        panel.SetText(MainControl::HumidityEdit, Formatted("%.2f", values.humidity));
    } else if (readings.outcome == RowOutcome::Skipped && clearWhenMissing) {
        // On identification the old numbers may belong to another device, so they are emptied;
        // RefreshReadings passes false and keeps the last ones.
        panel.SetText(MainControl::TemperatureEdit, GbkText());
        panel.SetText(MainControl::HumidityEdit, GbkText());
    }
    return readings.outcome != RowOutcome::Ended;
}

} // namespace

bool ReadIdentification(DeviceSession& session) {
    DeviceConfig& record = session.record;
    PageAccess& panel = session.view.Panel();
    // Byte 0 of the reply is the product, byte 1 the firmware. Both are stored first, since
    // ShowIdentity and HasReadings work from the record.
    const OptionalRow identity =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::Identification, 2);
    if (identity.outcome == RowOutcome::Answered) {
        record.SetProduct(identity.data[0]);
        record.SetFirmware(identity.data[1]);
    }
    // Tested before the skipped case, so a stop, even one during the pause, returns without
    // reporting an identification failure. After an ended request the pause is not started.
    if (identity.outcome == RowOutcome::Ended ||
        !session.operation.waiter.Pause(kAfterIdentity, session.operation.stop)) {
        return false;
    }
    if (identity.outcome == RowOutcome::Skipped) {
        // FindDevice looks for this report to tell a silent device from an ended operation.
        session.ReportIdentification(FailedAction::Identify, identity.failure);
        return false;
    }
    ShowIdentity(panel, session.state);
    // An identifier without a reply leaves its field and box as they were and the loop goes on;
    // only an ended operation breaks it off.
    for (const IdentifierRow& identifier : kIdentifierRows) {
        const OptionalRow reply =
            ReadOptionalRow(session, -1, RowSource::Broadcast, identifier.row, identifier.size);
        if (reply.outcome == RowOutcome::Ended) {
            return false;
        }
        if (reply.outcome == RowOutcome::Answered) {
            (record.*identifier.store)(reply.data);
            panel.SetText(identifier.control, TextUpToZero(reply.data.first(identifier.size)));
        }
    }
    return ReadSignal(session) && ReadReadings(session, true);
}

void RefreshReadings(DeviceSession& session) {
    session.operation.progress.Report(1, 1, "刷新");
    // Once the signal request was ended, the readings are not asked for.
    if (ReadSignal(session)) {
        ReadReadings(session, false);
    }
}

void FindDevice(DeviceSession& session) {
    Operation& operation = session.operation;
    operation.progress.Report(1, 1, "寻找设备");
    EnterConfigMode(operation);
    operation.log.LogStatus("正在寻找设备 ... ....");
    if (ReadIdentification(session)) {
        operation.log.Append("\r\n");
        operation.log.Append("\r\nOK\r\n");
        return;
    }
    // An ended operation has said so already.
    if (session.report.Has(FailedAction::Identify)) {
        session.view.ShowMessage("读取设备配置失败，请重新读取！'", "");
    }
}

} // namespace kelsun
