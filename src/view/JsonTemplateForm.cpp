/*
 * Shows one JSON template of the record in a page's controls and turns the controls back into an
 * entry image. BuildImage gathers the raw control texts and selections and leaves checking and
 * encoding to BuildTemplateImage; StoreShownItem puts the result into the record, and RefusalText
 * words a failed build. shownIndex_ names the template being edited and is not changed by
 * ShowItem, so a caller stores the old template before it sets the new index.
 */
#include "view/JsonTemplateForm.h"

#include "common/DecimalText.h"
#include "config/DecimalCode.h"
#include "config/DeviceConfig.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace kelsun {

namespace {

namespace C = JsonTemplateControl;

// The labels the technician knows A, B, TL and TH by.
constexpr std::array<std::string_view, kValueCount> kValueLabels{"结果比例(A)", "结果偏移(B)",
                                                                 "上报下限(TL)", "上报上限(TH)"};

// Positions in the data type list, which are also the type numbers an entry stores.
constexpr int kFloat16 = 5;
constexpr int kFloat32 = 6;

// The edits of A, B, TL and TH have consecutive control ids in that order, so value 2 (TL) is
// FirstValueEdit + 2. The labels and the codes in ShowItem must keep the same order.
int ValueEdit(std::size_t value) {
    return C::FirstValueEdit + static_cast<int>(value);
}

} // namespace

void JsonTemplateForm::Attach(DeviceConfig& record) {
    record_ = &record;
    ShowItem(0);
}

void JsonTemplateForm::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(JSONTemplate::kEntryCount)) {
        return;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const JSONTemplate list = record_->GetJSONTemplate();
    const JSONTemplate::Entry entry = list.GetEntry(i);
    controls_.SetComboIndex(C::IndexList, index);
    // The key runs to the first zero byte; a key of exactly ten bytes has none.
    const std::string_view keyField(reinterpret_cast<const char*>(&entry[JSONTemplate::kKeyOffset]),
                                    JSONTemplate::kMaxKeyLength);
    controls_.SetText(C::KeyEdit, GbkText(FieldText(keyField)));
    // The address is shown high byte first: 0x0102 becomes the bytes 01 and 02.
    const std::uint16_t address = list.GetRegisterAddress(i);
    const std::array<std::uint8_t, 2> addressBytes{static_cast<std::uint8_t>(address >> 8),
                                                   static_cast<std::uint8_t>(address & 0xFF)};
    controls_.SetText(C::RegisterEdit, HexGbkText(addressBytes));
    controls_.SetComboIndex(C::DataTypeList, list.GetDataType(i));
    controls_.SetComboIndex(C::DecimalPlacesList, list.GetDecimalPlaces(i));
    controls_.SetComboIndex(C::DataOrderList, list.GetDataOrder(i));
    const std::array<std::uint16_t, kValueCount> codes{list.GetA(i), list.GetB(i), list.GetTL(i),
                                                       list.GetTH(i)};
    for (std::size_t v = 0; v < kValueCount; ++v) {
        controls_.SetText(ValueEdit(v), GbkText(DecodeDecimal(codes[v])));
    }
    // Asks the list rather than the entry, so the visibility follows what the list really has
    // selected.
    ShowDecimalPlacesFor(controls_.ComboIndex(C::DataTypeList));
}

void JsonTemplateForm::ShowDecimalPlacesFor(int dataType) {
    const bool isFloat = dataType == kFloat16 || dataType == kFloat32;
    controls_.SetControlVisible(C::DecimalPlacesList, isFloat);
    controls_.SetControlVisible(C::DecimalPlacesLabel, isFloat);
}

TemplateBuild JsonTemplateForm::BuildImage() const {
    TemplateFields fields;
    fields.key = controls_.Text(C::KeyEdit);
    fields.registerAddress = controls_.Text(C::RegisterEdit);
    fields.dataType = controls_.ComboIndex(C::DataTypeList);
    fields.decimalPlaces = controls_.ComboIndex(C::DecimalPlacesList);
    fields.dataOrder = controls_.ComboIndex(C::DataOrderList);
    for (std::size_t v = 0; v < kValueCount; ++v) {
        fields.values[v] = controls_.Text(ValueEdit(v));
    }
    fields.templateIndex = controls_.ComboIndex(C::IndexList);
    // The stored entry is the one at shownIndex_, while templateIndex above is the list's
    // selection; without a record an all-zero entry stands in.
    const JSONTemplate::Entry stored = record_ != nullptr
                                           ? record_->GetJSONTemplate().GetEntry(shownIndex_)
                                           : JSONTemplate::Entry{};
    return kelsun::BuildTemplateImage(fields, stored);
}

bool JsonTemplateForm::StoreShownItem() {
    // With no record there is nothing to lose, so this does not count as a refusal.
    if (record_ == nullptr) {
        return true;
    }
    const TemplateBuild build = BuildImage();
    if (build.Refused()) {
        return false;
    }
    const JSONTemplate::Entry stored = record_->GetJSONTemplate().GetEntry(shownIndex_);
    const auto entry = std::span(build.image).first<JSONTemplate::kEntrySize>();
    // The image begins with the entry's bytes. They are written to the record only when they
    // differ from the stored ones, so leaving an unedited template makes no SetJSONTemplate call.
    if (!std::equal(entry.begin(), entry.end(), stored.begin())) {
        record_->SetJSONTemplate(shownIndex_, entry);
    }
    return true;
}

std::string JsonTemplateForm::RefusalText(const TemplateBuild& build) {
    // The register address is reported before any value, so a build with both faults names the
    // address first.
    if (build.registerRefused) {
        return "寄存器地址只能输入十六进制数字0-9、A-F，请重新输入！";
    }
    if (!build.refusedValue) {
        return {};
    }
    const std::string reason =
        build.refusal == DecimalFault::TooLarge
            ? "超出范围：去掉小数点后的数字不能大于" + DecimalText(kMaxDecimalMagnitude) +
                  "，请重新输入！"
            : std::string("不是数字：只能输入数字、一个小数点和开头的正负号，请重新输入！");
    return std::string(kValueLabels[*build.refusedValue]) + reason;
}

} // namespace kelsun
