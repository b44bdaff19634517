#include "pages/ConfigJSONTemplate.h"

#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/DecimalCode.h"
#include "config/DeviceConfig.h"
#include "pages/EditLimits.h"
#include "pages/GbkText.h"
#include "pages/PageTemplate.h"
#include "pages/TextFields.h"
#include "ui_ConfigJSONTemplate.h"
#include "view/PageTable.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace kelsun {

namespace {

constexpr int kIndexList = 1082;
constexpr int kKeyEdit = 1084;
constexpr int kRegisterEdit = 1085;
constexpr int kDataTypeList = 1086;
constexpr int kDataOrderList = 1087;
constexpr int kDecimalPlacesList = 1092;
constexpr int kDecimalPlacesLabel = 1146;

// A, B, TL, TH: their edit and the label the technician knows them by.
struct ValueField {
    int editId;
    const char* label;
};
constexpr std::array<ValueField, kValueCount> kValueFields{{
    {1088, "结果比例(A)"},
    {1089, "结果偏移(B)"},
    {1090, "上报下限(TL)"},
    {1091, "上报上限(TH)"},
}};

constexpr int kFloat16 = 5;
constexpr int kFloat32 = 6;

} // namespace

CConfigJSONTemplate::CConfigJSONTemplate(QWidget* parent)
    : ConfigPage(kPageJsonTemplate, parent), ui_(std::make_unique<Ui::ConfigJSONTemplate>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    LimitGbkBytes(ui_->editKey, static_cast<int>(JSONTemplate::kMaxKeyLength));
    connect(ui_->comboTemplateIndex, &QComboBox::activated, this,
            &CConfigJSONTemplate::OnIndexChosen);
    connect(ui_->comboDataType, &QComboBox::activated, this,
            &CConfigJSONTemplate::ShowDecimalPlacesFor);
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigJSONTemplate::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigJSONTemplate::OnReadPage);
}

CConfigJSONTemplate::~CConfigJSONTemplate() = default;

void CConfigJSONTemplate::AttachRecord(DeviceConfig& record) {
    record_ = &record;
    ShowItem(0);
}

void CConfigJSONTemplate::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(JSONTemplate::kEntryCount)) {
        return;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const JSONTemplate list = record_->GetJSONTemplate();
    const JSONTemplate::Entry entry = list.GetEntry(i);
    SetComboIndex(kIndexList, index);
    // The key runs to the first zero byte; a key of exactly ten bytes has none.
    const std::string_view keyField(reinterpret_cast<const char*>(&entry[JSONTemplate::kKeyOffset]),
                                    JSONTemplate::kMaxKeyLength);
    SetText(kKeyEdit, FieldText(keyField));
    const std::uint16_t address = list.GetRegisterAddress(i);
    const std::array<std::uint8_t, 2> addressBytes{static_cast<std::uint8_t>(address >> 8),
                                                   static_cast<std::uint8_t>(address & 0xFF)};
    SetText(kRegisterEdit, BytesToHexText(addressBytes));
    SetComboIndex(kDataTypeList, list.GetDataType(i));
    SetComboIndex(kDecimalPlacesList, list.GetDecimalPlaces(i));
    SetComboIndex(kDataOrderList, list.GetDataOrder(i));
    const std::array<std::uint16_t, kValueCount> codes{list.GetA(i), list.GetB(i), list.GetTL(i),
                                                       list.GetTH(i)};
    for (std::size_t v = 0; v < kValueCount; ++v) {
        SetText(kValueFields[v].editId, DecodeDecimal(codes[v]));
    }
    ShowDecimalPlacesFor(ComboIndex(kDataTypeList));
}

void CConfigJSONTemplate::ShowDecimalPlacesFor(int dataType) {
    const bool isFloat = dataType == kFloat16 || dataType == kFloat32;
    SetControlVisible(kDecimalPlacesList, isFloat);
    SetControlVisible(kDecimalPlacesLabel, isFloat);
}

TemplateBuild CConfigJSONTemplate::BuildTemplateImage() const {
    TemplateFields fields;
    fields.key = Text(kKeyEdit);
    fields.registerAddress = Text(kRegisterEdit);
    fields.dataType = ComboIndex(kDataTypeList);
    fields.decimalPlaces = ComboIndex(kDecimalPlacesList);
    fields.dataOrder = ComboIndex(kDataOrderList);
    for (std::size_t v = 0; v < kValueCount; ++v) {
        fields.values[v] = Text(kValueFields[v].editId);
    }
    fields.templateIndex = ComboIndex(kIndexList);
    const JSONTemplate::Entry stored = record_ != nullptr
                                           ? record_->GetJSONTemplate().GetEntry(shownIndex_)
                                           : JSONTemplate::Entry{};
    return kelsun::BuildTemplateImage(fields, stored);
}

bool CConfigJSONTemplate::RefuseValue(const TemplateBuild& build) {
    if (!build.refusedValue) {
        return false;
    }
    if (message_) {
        const QString label = QString::fromUtf8(kValueFields[*build.refusedValue].label);
        const QString reason =
            build.refusal == DecimalFault::TooLarge
                ? QStringLiteral("超出范围：去掉小数点后的数字不能大于%1，请重新输入！")
                      .arg(kMaxDecimalMagnitude)
                : QStringLiteral("不是数字：只能输入数字、一个小数点和开头的正负号，请重新输入！");
        message_(label + reason, QStringLiteral("JSON模板"));
    }
    return true;
}

void CConfigJSONTemplate::OnIndexChosen(int index) {
    if (index != shownIndex_ && record_ != nullptr) {
        const TemplateBuild build = BuildTemplateImage();
        if (RefuseValue(build)) {
            // Stay on the template until the value is fixed, rather than drop or corrupt it.
            SetComboIndex(kIndexList, shownIndex_);
            return;
        }
        const JSONTemplate::Entry stored = record_->GetJSONTemplate().GetEntry(shownIndex_);
        const auto entry = std::span(build.image).first<JSONTemplate::kEntrySize>();
        if (!std::equal(entry.begin(), entry.end(), stored.begin())) {
            record_->SetJSONTemplate(shownIndex_, entry);
        }
        ShowItem(index);
    }
    shownIndex_ = static_cast<std::uint8_t>(index);
}

void CConfigJSONTemplate::OnWritePage() {
    const TemplateBuild build = BuildTemplateImage();
    if (!RefuseValue(build) && Requests() != nullptr) {
        Requests()->WriteJsonTemplate(build.image);
    }
}

void CConfigJSONTemplate::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadJsonTemplate, ComboIndex(kIndexList));
    }
}

void CConfigJSONTemplate::LoadProfile(const CConfigProfile& profile) {
    if (record_ == nullptr) {
        return;
    }
    for (std::uint8_t i = 0; i < JSONTemplate::kEntryCount; ++i) {
        const std::string text = profile.ReadText(ProfileSection::JSONTemplate, i);
        std::vector<std::uint8_t> bytes(text.size() / 2);
        const std::size_t count = HexTextToBytes(text, bytes.data());
        if (count > 0) {
            // The setter copies at most one template's bytes.
            record_->SetJSONTemplate(i, std::span(bytes).first(count));
        }
    }
    ShowItem(ComboIndex(kIndexList));
}

} // namespace kelsun
