#include "view/PollCommandForm.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace kelsun {

namespace {

namespace C = PollCommandControl;

// Top bit of the timing byte, which selects the delay unit; the low seven bits hold the amount, 0
// to 127.
constexpr std::uint8_t kDelayMinutes = 0x80;

} // namespace

void PollCommandForm::Attach(DeviceConfig& record) {
    // Only the pointer is kept, so the record must outlive its use here. It is set before
    // ShowItem, which refuses to show anything while it is null.
    record_ = &record;
    controls_.SetChecked(C::ModbusBox, false);
    ShowItem(0);
}

bool PollCommandForm::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(PollCommand::kEntryCount)) {
        return false;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const PollCommand list = record_->GetPollCommand();
    const std::uint8_t formatFlags = list.GetFormatFlags(i);
    std::array<std::uint8_t, PollCommand::kMaxCommandLength> command{};
    const std::size_t length = list.CopyCommand(i, command);
    controls_.SetText(C::CommandEdit, HexGbkText(std::span(command).first(length)));

    controls_.SetComboIndex(C::IndexList, index);
    controls_.SetComboIndex(C::ReportFormatList, formatFlags & 0x03);
    controls_.SetComboIndex(C::DownstreamList, (formatFlags >> 2) & 0x03);

    controls_.SetText(C::SendPeriodEdit, DecimalGbkText(list.GetSendPeriod(i)));
    const std::uint8_t timing = list.GetTimingDelay(i);
    controls_.SetComboIndex(C::DelayUnitList, (timing & kDelayMinutes) != 0 ? 1 : 0);
    controls_.SetText(C::DelayEdit, DecimalGbkText(timing & ~kDelayMinutes & 0xFF));
    controls_.SetText(C::ReportCountEdit, DecimalGbkText(list.GetReportCount(i)));

    controls_.SetChecked(C::TimeStampBox, list.GetTimeStampFlag(i));
    controls_.SetChecked(C::DeviceIdBox, list.GetDeviceIdFlag(i));
    controls_.SetChecked(C::FirmwareBox, list.GetFirmwareVersionFlag(i));
    return true;
}

// Takes texts and selections unchecked, so a list with nothing selected arrives as -1 and bad
// numbers are left for the builder to judge.
PollCommandFields PollCommandForm::Fields() const {
    PollCommandFields fields;
    fields.sendPeriod = controls_.Text(C::SendPeriodEdit);
    fields.reportCount = controls_.Text(C::ReportCountEdit);
    fields.timingDelay = controls_.Text(C::DelayEdit);
    fields.delayUnit = controls_.ComboIndex(C::DelayUnitList);
    fields.reportFormat = controls_.ComboIndex(C::ReportFormatList);
    fields.downstream = controls_.ComboIndex(C::DownstreamList);
    fields.timeStamp = controls_.Checked(C::TimeStampBox);
    fields.deviceId = controls_.Checked(C::DeviceIdBox);
    fields.firmwareVersion = controls_.Checked(C::FirmwareBox);
    fields.command = controls_.Text(C::CommandEdit);
    fields.deviceAddress = controls_.Text(C::AddressEdit);
    fields.commandIndex = controls_.ComboIndex(C::IndexList);
    return fields;
}

PollCommandContext PollCommandForm::Context() const {
    PollCommandContext context;
    if (record_ != nullptr) {
        context.firmware = record_->GetFirmware();
        const int device = FindJsonDevice();
        if (controls_.Text(C::AddressEdit).Empty()) {
            // The builder names no device, so nothing asks for other templates: the command
            // keeps its own, or reading a device and writing it back would clear them.
            context.templateSelection = record_->GetPollCommand().GetTemplateSelection(shownIndex_);
        } else if (device >= 0) {
            context.templateSelection =
                record_->GetDeviceJson().GetTemplateSelection(static_cast<std::uint8_t>(device));
        }
        context.stored = record_->GetPollCommand().GetEntry(shownIndex_);
    }
    return context;
}

PollCommandBuild PollCommandForm::BuildImage() const {
    return BuildCommandImage(Fields(), Context());
}

// The caller passes the fields as they were when the command was shown, and they are compared with
// the present ones. A fault is returned before the record is touched.
PollCommandFault PollCommandForm::StoreEdits(const PollCommandFields& shown) {
    if (record_ == nullptr) {
        return PollCommandFault::None;
    }
    // Only what the technician changed since the command was shown goes into the record.
    const PollCommandBuild build = EditedEntry(shown, Fields(), Context());
    if (build.fault != PollCommandFault::None) {
        return build.fault;
    }
    const PollCommand::Entry stored = record_->GetPollCommand().GetEntry(shownIndex_);
    // The image ends with an index byte that is not part of the stored entry, so only the first
    // kEntrySize bytes are compared and stored.
    const auto entry = std::span(build.image).first<PollCommand::kEntrySize>();
    // Skips the setter when the bytes are equal, so an unedited command causes no record write.
    if (!std::equal(entry.begin(), entry.end(), stored.begin())) {
        record_->SetPollCommand(shownIndex_, entry);
    }
    return PollCommandFault::None;
}

int PollCommandForm::FindJsonDevice() const {
    if (record_ == nullptr) {
        return -1;
    }
    const std::optional<std::uint8_t> address =
        HexAddressByte(controls_.Text(C::AddressEdit).Bytes());
    if (!address) {
        return -1;
    }
    const DeviceJson devices = record_->GetDeviceJson();
    for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
        if (devices.GetAddress(i) == *address) {
            return i;
        }
    }
    return -1;
}

std::string PollCommandForm::FaultText(PollCommandFault fault) {
    switch (fault) {
    case PollCommandFault::SendPeriodTooLarge:
        return "发送周期最大值为65535秒，请重新设置！";
    case PollCommandFault::ReportCountOutOfRange:
        return "上报频次应为0到" + DecimalText(kMaxReportCount) + "之间的整数，请重新设置！";
    case PollCommandFault::CommandOddDigits:
        return "指令内容(16进制)的数字个数为奇数：每个字节两位，请重新输入！";
    case PollCommandFault::CommandNotHex:
        return "指令内容(16进制)只能输入0-9、A-F和字节间的空格，请重新输入！";
    case PollCommandFault::CommandTooLong:
        // Each byte takes two hex characters, so the character limit is twice the byte limit;
        // spaces are not counted in it.
        return "主动指令最多" + DecimalText(PollCommand::kMaxCommandLength) + "字节(" +
               DecimalText(2 * PollCommand::kMaxCommandLength) + "个16进制字符)，请重新输入！";
    case PollCommandFault::None:
        // Leads to the empty text below, as would a fault added to the enum without a case here.
        break;
    }
    return {};
}

} // namespace kelsun
