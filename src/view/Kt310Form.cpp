/*
 * Carries the KT310-C reporting format and threshold settings between the record and their pages.
 * Kt310Form shows the block with one attribute at a time: SwitchAttribute stores the edits of the
 * attribute being left before it loads the chosen one, with currentAttribute_ remembering whose
 * edits are on the page. Attach comes first, then ShowBlock fills the remaining controls. Both
 * forms' StoreForWrite check their number fields before they touch the record, so a refusal leaves
 * it as it was.
 */
#include "view/Kt310Form.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelsun {

namespace {

namespace C = Kt310Control;

// A slot number serves both as the index into KeyEdits and as the key name's number in the block,
// so the two counts must agree.
static_assert(C::KeyEdits.size() == KT310OnlineTH::kKeyNameCount);
// Shown only for the hex pass-through format.
constexpr std::array<int, 8> kHexControls{C::TimeStampBox, C::DeviceIdBox,     C::FirmwareBox,
                                          C::ImeiBox,      C::ImsiBox,         C::TemperatureBox,
                                          C::HumidityBox,  C::ReportPartsLabel};
// Shown only for the JSON format: lists and key edits with their labels, and the two frames.
constexpr std::array<int, 14> kJsonControls{C::AttributeList,      C::AttributeIndexLabel,
                                            C::AttributeTypeList,  C::AttributeTypeLabel,
                                            C::DataKeyEdit,        C::DataKeyLabel,
                                            C::TimeKeyEdit,        C::TimeKeyLabel,
                                            C::TemperatureKeyEdit, C::TemperatureKeyLabel,
                                            C::HumidityKeyEdit,    C::HumidityKeyLabel,
                                            C::AttributeFrame,     C::KeyFrame};
// Kept out of kJsonControls because these depend on the attribute type as well as on the format.
constexpr std::array<int, 2> kNameControls{C::AttributeNameEdit, C::AttributeNameLabel};
constexpr std::array<int, 2> kValueControls{C::AttributeValueEdit, C::AttributeValueLabel};

// Positions in the format list, compared with its selection in ApplyVisibility.
constexpr int kFormatHex = 0;
constexpr int kFormatJson = 1;
// Attribute types are positions in the type list and are stored as the first byte of the attribute
// value. The list knows 0 to 5; a stored type of 6 or more is shown as no selection.
constexpr int kTypeNone = 0;
constexpr int kTypeCustom = 1;
constexpr int kAttributeTypeCount = 6;

// An attribute value: the type byte, a zero byte, then the text.
constexpr std::size_t kValueTextOffset = 2;

// Captions of the refusals; the report count's refusal brings its own.
constexpr std::string_view kSensorCaption = "无线传感器设置！";
constexpr std::string_view kThresholdCaption = "阈值上报";

// A text in a zero-padded field of N bytes from `offset` on, cut to what fits.
template <std::size_t N>
std::array<std::uint8_t, N> PaddedField(const GbkText& text, std::size_t offset = 0) {
    // Starts all zero, so the bytes before the offset and after the text stay 0. With an offset of
    // 2 the text may take N - 2 bytes, and one that fills them leaves no closing zero.
    std::array<std::uint8_t, N> field{};
    const std::string_view fitted = FitGbkText(text.Bytes(), N - offset);
    std::copy(fitted.begin(), fitted.end(), field.begin() + static_cast<std::ptrdiff_t>(offset));
    return field;
}

using RegisterBytes = std::array<std::uint8_t, DeviceConfig::kRegisterSize>;

// A limit field, the label the technician knows it by, and the numbers its byte holds.
struct LimitField {
    // The order of kLimitFields is relied on below: entries 0 and 1 are the temperature pair, 2
    // and 3 the humidity pair, lower limit first.
    int editId;
    std::string_view label;
    std::int32_t min;
    std::int32_t max;
};
// Temperatures are two's-complement bytes (-5 is 0xFB); humidity is a percentage.
constexpr std::array<LimitField, 4> kLimitFields{{
    {Kt310ThresholdControl::TemperatureLowerEdit, "温度阈值下限(度)", -128, 127},
    {Kt310ThresholdControl::TemperatureUpperEdit, "温度阈值上限(度)", -128, 127},
    {Kt310ThresholdControl::HumidityLowerEdit, "湿度阈值下限(%)", 0, 100},
    {Kt310ThresholdControl::HumidityUpperEdit, "湿度阈值上限(%)", 0, 100},
}};

} // namespace

// Fills only the period, the count and the two list selections; the flags, key names and attribute
// edits wait for ShowBlock. The temperature and humidity boxes are checked here and are not read
// back by StoreForWrite.
void Kt310Form::Attach(DeviceConfig& record) {
    record_ = &record;
    // Must match the attribute list's selection of 0 set below. Left at 3, say, the next
    // SwitchAttribute would store the edits' old contents into attribute 3 of the new record.
    currentAttribute_ = 0;
    controls_.SetChecked(C::TemperatureBox, true);
    controls_.SetChecked(C::HumidityBox, true);
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    controls_.SetComboIndex(C::DataFormatList, block.GetDataFormat());
    controls_.SetComboIndex(C::AttributeList, 0);
    controls_.SetText(C::CollectPeriodEdit, DecimalGbkText(block.GetCollectPeriod()));
    controls_.SetText(C::ReportCountEdit, DecimalGbkText(block.GetReportFrequency()));
    ApplyVisibility();
}

void Kt310Form::ShowBlock() {
    if (record_ == nullptr) {
        return;
    }
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    controls_.SetText(C::CollectPeriodEdit, DecimalGbkText(block.GetCollectPeriod()));
    controls_.SetText(C::ReportCountEdit, DecimalGbkText(block.GetReportFrequency()));
    controls_.SetComboIndex(C::DataFormatList, block.GetDataFormat());
    controls_.SetChecked(C::TimeStampBox, block.GetTimeStampFlag());
    controls_.SetChecked(C::DeviceIdBox, block.GetDeviceIdFlag());
    controls_.SetChecked(C::FirmwareBox, block.GetFirmwareVersionFlag());
    controls_.SetChecked(C::ImeiBox, block.GetImeiFlag());
    controls_.SetChecked(C::ImsiBox, block.GetImsiFlag());
    for (std::size_t slot = 0; slot < C::KeyEdits.size(); ++slot) {
        controls_.SetText(C::KeyEdits[slot],
                          GbkText(FieldText(block.GetKeyName(static_cast<std::uint8_t>(slot)))));
    }
    // Loads the selected attribute's edits and updates the visibility. If the list has moved away
    // from currentAttribute_, the edits on the page are stored before they are replaced.
    SwitchAttribute();
}

// Writes the name and value edits into currentAttribute_, which need not be the attribute now
// selected in the list: SwitchAttribute calls this after the selection has changed.
void Kt310Form::StoreCurrentAttribute() {
    if (record_ == nullptr) {
        return;
    }
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    const int listedType = controls_.ComboIndex(C::AttributeTypeList);
    // A type the list does not know keeps its stored value.
    const std::uint8_t type = listedType >= 0 ? static_cast<std::uint8_t>(listedType)
                                              : block.GetAttributeValue(currentAttribute_)[0];
    record_->SetAttributeName(currentAttribute_, PaddedField<KT310OnlineTH::kAttributeNameSize>(
                                                     controls_.Text(C::AttributeNameEdit)));
    auto value = PaddedField<KT310OnlineTH::kAttributeValueSize>(
        controls_.Text(C::AttributeValueEdit), kValueTextOffset);
    // Fills the first of the two bytes PaddedField left at 0. Type 1 with the text "AB" gives 01
    // 00 41 42, then zeros.
    value[0] = type;
    record_->SetAttributeValue(currentAttribute_, value);
}

void Kt310Form::SwitchAttribute() {
    if (record_ == nullptr) {
        return;
    }
    int attribute = controls_.ComboIndex(C::AttributeList);
    // No selection falls back to attribute 0; a negative number must not reach the uint8_t index.
    if (attribute < 0) {
        controls_.SetComboIndex(C::AttributeList, 0);
        attribute = 0;
    }
    // The store has to come before currentAttribute_ changes. Going from 0 to 2, the edits still
    // hold attribute 0 and would otherwise overwrite attribute 2. When the attribute is unchanged,
    // the edits are reloaded from the record and unsaved typing is dropped.
    if (attribute != currentAttribute_) {
        StoreCurrentAttribute();
        currentAttribute_ = static_cast<std::uint8_t>(attribute);
    }
    // Read after the store above, so that it includes what was just written.
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    const auto value = block.GetAttributeValue(currentAttribute_);
    controls_.SetText(C::AttributeNameEdit,
                      GbkText(FieldText(block.GetAttributeName(currentAttribute_))));
    controls_.SetText(C::AttributeValueEdit, GbkText(FieldText(value, kValueTextOffset)));
    // A type of 7 selects nothing, and StoreCurrentAttribute then keeps the 7 from the record.
    controls_.SetComboIndex(C::AttributeTypeList, value[0] < kAttributeTypeCount ? value[0] : -1);
    ApplyVisibility();
}

// Works from the current list selections, so callers set the lists first. A format that is neither
// hex nor JSON hides every group. In JSON, type 0 hides both name and value, type 1 shows both,
// and any other selection shows the name alone.
void Kt310Form::ApplyVisibility() {
    const int format = controls_.ComboIndex(C::DataFormatList);
    const int type = controls_.ComboIndex(C::AttributeTypeList);
    for (const int id : kHexControls) {
        controls_.SetControlVisible(id, format == kFormatHex);
    }
    for (const int id : kJsonControls) {
        controls_.SetControlVisible(id, format == kFormatJson);
    }
    for (const int id : kNameControls) {
        controls_.SetControlVisible(id, format == kFormatJson && type != kTypeNone);
    }
    for (const int id : kValueControls) {
        controls_.SetControlVisible(id, format == kFormatJson && type == kTypeCustom);
    }
}

std::optional<PageRefusal> Kt310Form::StoreForWrite() {
    const std::string period = controls_.Text(C::CollectPeriodEdit).Bytes();
    // Checked on the text, because a number such as 65536 no longer fits the 16-bit value taken
    // below.
    if (DecimalTextExceedsU16(period)) {
        return PageRefusal{"采集周期最大值为65535秒, 请重新设置！", std::string(kSensorCaption)};
    }
    const std::uint16_t seconds = DecimalTextToU16(period);
    if (seconds < kMinCollectPeriod) {
        return PageRefusal{"上报周期最小值为120秒, 请重新设置！", std::string(kSensorCaption)};
    }
    const std::optional<std::int32_t> reportCount =
        DecimalTextInRange(TrimAsciiBlanks(controls_.Text(C::ReportCountEdit).Bytes()),
                           kMinReportCount, kMaxReportCount);
    if (!reportCount) {
        return PageRefusal{std::string(kReportCountText), std::string(kReportCountCaption)};
    }
    // The checks above also run without a record, so bad input is refused even then.
    if (record_ == nullptr) {
        return std::nullopt;
    }
    // Fetched before the setters run; only its data format is needed, for a format the list cannot
    // show.
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    record_->SetCollectPeriod(seconds);
    record_->SetReportFrequency(static_cast<std::uint8_t>(*reportCount));
    const int format = controls_.ComboIndex(C::DataFormatList);
    // A stored format the list does not know is written back as it was.
    std::uint8_t flags = format >= 0
                             ? static_cast<std::uint8_t>(format & KT310OnlineTH::kDataFormatBits)
                             : static_cast<std::uint8_t>(block.GetDataFormat());
    // The format bits share this byte with three flags. It is rebuilt from the controls, so a
    // cleared box clears its bit.
    flags |= controls_.Checked(C::TimeStampBox) ? KT310OnlineTH::kTimeStampBit : 0;
    flags |= controls_.Checked(C::DeviceIdBox) ? KT310OnlineTH::kDeviceIdBit : 0;
    flags |= controls_.Checked(C::FirmwareBox) ? KT310OnlineTH::kFirmwareVersionBit : 0;
    // IMEI and IMSI go into a second byte, whose other bits are written as 0.
    std::uint8_t extras = controls_.Checked(C::ImeiBox) ? KT310OnlineTH::kImeiBit : 0;
    extras |= controls_.Checked(C::ImsiBox) ? KT310OnlineTH::kImsiBit : 0;
    record_->SetReportFormat(flags);
    record_->SetReportExtras(extras);
    for (std::size_t slot = 0; slot < C::KeyEdits.size(); ++slot) {
        record_->SetKeyName(
            static_cast<std::uint8_t>(slot),
            PaddedField<KT310OnlineTH::kKeyNameSize>(controls_.Text(C::KeyEdits[slot])));
    }
    // Only the attribute on the page is still unsaved; others edited earlier were stored when
    // SwitchAttribute left them.
    StoreCurrentAttribute();
    return std::nullopt;
}

void Kt310ThresholdForm::Attach(DeviceConfig& record) {
    record_ = &record;
    ShowRecord();
}

void Kt310ThresholdForm::ShowRecord() {
    if (record_ == nullptr) {
        return;
    }
    const RegisterBytes onOff = record_->GetThresholdSwitch();
    // Either byte being nonzero counts as on, but StoreForWrite writes on as 00 01, so a stored 01
    // 00 comes back changed.
    controls_.SetChecked(Kt310ThresholdControl::SwitchBox, onOff[0] != 0 || onOff[1] != 0);
    const RegisterBytes temperature = record_->GetTemperatureLimits();
    const RegisterBytes humidity = record_->GetHumidityLimits();
    // Temperature bytes are read as signed, so 0xFB shows as -5. Humidity stays unsigned: 0xC8
    // shows as 200, which StoreForWrite then refuses as above 100.
    const std::array<std::int32_t, 4> limits{static_cast<std::int8_t>(temperature[0]),
                                             static_cast<std::int8_t>(temperature[1]), humidity[0],
                                             humidity[1]};
    for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
        controls_.SetText(kLimitFields[i].editId, DecimalGbkText(limits[i]));
    }
}

std::optional<PageRefusal> Kt310ThresholdForm::StoreForWrite() {
    if (record_ == nullptr) {
        return std::nullopt;
    }
    // Every field is parsed before any pair is compared, so a field that is no number in its range
    // is reported ahead of limits in the wrong order.
    std::array<std::int32_t, kLimitFields.size()> values{};
    for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
        const LimitField& field = kLimitFields[i];
        const std::string text = controls_.Text(field.editId).Bytes();
        // An empty field would read as 0, a limit nobody set.
        const std::optional<std::int32_t> value =
            TrimAsciiBlanks(text).empty() ? std::nullopt
                                          : DecimalTextInRange(text, field.min, field.max);
        if (!value) {
            return PageRefusal{std::string(field.label) + "应为" + DecimalText(field.min) + "到" +
                                   DecimalText(field.max) + "之间的整数，请重新设置！",
                               std::string(kThresholdCaption)};
        }
        values[i] = *value;
    }
    // The fields pair up as lower then upper limit.
    for (std::size_t i = 0; i < kLimitFields.size(); i += 2) {
        // Equal limits pass; only a lower limit above its upper one is refused.
        if (values[i] > values[i + 1]) {
            return PageRefusal{std::string(kLimitFields[i].label) + "不能大于" +
                                   std::string(kLimitFields[i + 1].label) + "，请重新设置！",
                               std::string(kThresholdCaption)};
        }
    }
    // One byte per limit, in kLimitFields order: -5 becomes 0xFB and 100 becomes 0x64. The range
    // checks above ensure that each value fits its byte.
    std::array<std::uint8_t, kLimitFields.size()> limits{};
    // Two's complement for negative temperatures.
    std::transform(values.begin(), values.end(), limits.begin(),
                   [](std::int32_t value) { return static_cast<std::uint8_t>(value); });
    const RegisterBytes onOff{
        0, static_cast<std::uint8_t>(controls_.Checked(Kt310ThresholdControl::SwitchBox) ? 1 : 0)};
    // Reached only when all four limits have passed, so the record takes the switch and both pairs
    // together or nothing.
    record_->SetThresholdSwitch(onOff);
    record_->SetTemperatureLimits(RegisterBytes{limits[0], limits[1]});
    record_->SetHumidityLimits(RegisterBytes{limits[2], limits[3]});
    return std::nullopt;
}

} // namespace kelsun
