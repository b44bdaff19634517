// Reads of the pages with fixed fields: Basic, Network, transfer mode and MQTT.

#include "device/PageReads.h"

#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/FieldRows.h"
#include "device/PortSelection.h"
#include "device/RowRead.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/GbkDigits.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"

#include <array>
#include <cstdint>
#include <span>

namespace kelsun {
namespace {

// The registration content as the setting says: read from the device when user-defined, the
// device ID when the device sends its ID. False when the operation was ended.
bool ReadRegistrationContent(DeviceSession& session) {
    constexpr std::uint8_t kUserDefined = 0;
    constexpr std::uint8_t kDeviceId = 1;
    // Comes from the record, so the setting has to be read before the content row; ReadNetwork
    // follows the order PageFieldRows gives.
    const std::uint8_t setting = session.record.SelectedPort().NetRegPkgSetting;
    if (setting == kDeviceId) {
        PageAccess& page = session.view.Page(kPageNetwork);
        // The ID is put in as hex digits, so the hex box is ticked with it. No request is sent.
        page.SetChecked(NetworkControl::RegistrationHexBox, true);
        page.SetText(NetworkControl::RegistrationContentEdit,
                     HexGbkText(session.record.GetDevice_ID()));
        return true;
    }
    // Any other setting, 2 for example, reads no content: the field stays as it is and the page
    // read goes on.
    if (setting != kUserDefined) {
        return true;
    }
    const OptionalRow content =
        ReadOptionalRow(session, kPageNetwork, RowSource::Port, kRegistrationContentRow.row);
    if (content.outcome == RowOutcome::Answered) {
        TakeFieldRow(session, kPageNetwork, kRegistrationContentRow, content.data);
    }
    // A skipped reply gives true as well, unlike ReadFieldRow in the other rows, where a missing
    // reply ends the page.
    return content.outcome != RowOutcome::Ended;
}

// The rows in order; false at the first that did not arrive.
bool ReadFieldRows(DeviceSession& session, int pageIndex, std::span<const FieldRow> rows) {
    for (const FieldRow& row : rows) {
        if (!ReadFieldRow(session, pageIndex, row)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadBasic(DeviceSession& session) {
    if (!ReadFieldRow(session, kPageBasic, kDeviceIdRow)) {
        return false;
    }
    DeviceConfig& record = session.record;
    // The work-mode row depends on the selected port, whose number is added to the first row: port
    // 0 reads WorkModeFirst, port 1 the row after it.
    const auto mode = ReadPageRow(session, kPageBasic, RowSource::Broadcast,
                                  BroadcastRow::WorkModeFirst + record.GetCOM_NO());
    if (!mode) {
        return false;
    }
    record.SetWorkMode((*mode)[0]);
    session.view.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, (*mode)[0]);
    ApplyWorkModeChange(record, session.view);

    // The && chain keeps the order and stops at the first row that fails. FieldRowsBesides leaves
    // out kBasicStepRows, so rows with a step of their own are not read again with the rest.
    return ReadFieldRow(session, kPageBasic, kSlaveAddressRow) &&
           ReadFieldRow(session, kPageBasic, kSerialRow) &&
           ReadFieldRows(session, kPageBasic, FieldRowsBesides(kPageBasic, kBasicStepRows));
}

bool ReadNetwork(DeviceSession& session) {
    for (const FieldRow& row : PageFieldRows(kPageNetwork)) {
        // The content row leaves the common path because whether it is requested at all depends on
        // the registration setting.
        const bool read = row == kRegistrationContentRow ? ReadRegistrationContent(session)
                                                         : ReadFieldRow(session, kPageNetwork, row);
        if (!read) {
            return false;
        }
    }
    return true;
}

// Every row goes through ReadFieldRow, so one missing reply ends the page.
bool ReadTransMode(DeviceSession& session) {
    return ReadFieldRows(session, kPageTransMode, PageFieldRows(kPageTransMode));
}

bool ReadMqtt(DeviceSession& session) {
    return ReadFieldRows(session, kPageMqtt, PageFieldRows(kPageMqtt));
}

} // namespace kelsun
