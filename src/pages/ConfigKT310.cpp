#include "pages/ConfigKT310.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "pages/EditLimits.h"
#include "pages/GbkText.h"
#include "pages/Kt310Sample.h"
#include "pages/PageTemplate.h"
#include "pages/TextFields.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigKT310.h"
#include "view/PageTable.h"

#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace kelsun {

namespace {

constexpr int kDataFormatList = 1093;
constexpr int kCollectPeriodEdit = 1070;
constexpr int kReportCountEdit = 1113;
constexpr int kDeviceIdBox = 1101;
constexpr int kTimeStampBox = 1100;
constexpr int kFirmwareBox = 1102;
constexpr int kTemperatureBox = 1142;
constexpr int kImeiBox = 1103;
constexpr int kHumidityBox = 1143;
constexpr int kImsiBox = 1104;
constexpr int kAttributeList = 1114;
constexpr int kAttributeTypeList = 1118;
constexpr int kAttributeNameEdit = 1116;
constexpr int kAttributeValueEdit = 1120;

// Key name slots 0..3 and the edits that show them.
constexpr std::array<int, KT310OnlineTH::kKeyNameCount> kKeyEdits{1129, 1123, 1122, 1121};

// Shown only for the hex pass-through format.
constexpr std::array<int, 8> kHexControls{kTimeStampBox, kDeviceIdBox,    kFirmwareBox, kImeiBox,
                                          kImsiBox,      kTemperatureBox, kHumidityBox, 1097};
// Shown only for the JSON format: lists and key edits with their labels, and the two frames.
constexpr std::array<int, 14> kJsonControls{
    kAttributeList, 1115, kAttributeTypeList, 1119, 1129, 1130, 1123, 1125, 1122, 1126, 1121, 1127,
    1131,           1133};
constexpr std::array<int, 2> kNameControls{kAttributeNameEdit, 1117};
constexpr std::array<int, 2> kValueControls{kAttributeValueEdit, 1124};

constexpr int kFormatHex = 0;
constexpr int kFormatJson = 1;
constexpr int kTypeNone = 0;
constexpr int kTypeCustom = 1;
constexpr int kAttributeTypeCount = 6;
constexpr std::uint8_t kDataFormatMask = 0x03;
constexpr std::uint8_t kTimeStampFlag = 0x10;
constexpr std::uint8_t kDeviceIdFlag = 0x20;
constexpr std::uint8_t kFirmwareFlag = 0x40;
constexpr std::uint8_t kImeiFlag = 0x01;
constexpr std::uint8_t kImsiFlag = 0x02;
constexpr std::uint16_t kMinCollectPeriod = 120;
constexpr std::int32_t kMaxReportCount = 255;
// An attribute value: the type byte, a zero byte, then the text.
constexpr std::size_t kValueTextOffset = 2;
constexpr std::size_t kValueTextSize = KT310OnlineTH::kAttributeValueSize - kValueTextOffset;

template <std::size_t N>
std::string_view FieldOf(const std::array<std::uint8_t, N>& bytes, std::size_t offset = 0) {
    return FieldText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, N - offset));
}

// A text in a zero-padded field of N bytes from `offset` on, cut to what fits.
template <std::size_t N>
std::array<std::uint8_t, N> PaddedField(std::string_view text, std::size_t offset = 0) {
    std::array<std::uint8_t, N> field{};
    const std::string_view fitted = FitGbkText(text, N - offset);
    std::copy(fitted.begin(), fitted.end(), field.begin() + static_cast<std::ptrdiff_t>(offset));
    return field;
}

// A wrapped label in a scroll area of the label's place: a text longer than the place holds (the
// sample with several JSON attributes runs to four lines and more, the place holds two) can be
// scrolled through instead of being cut off.
void ScrollInPlace(QLabel& label) {
    auto* area = new QScrollArea(label.parentWidget());
    area->setGeometry(label.geometry());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(&label);
    area->viewport()->setAutoFillBackground(false);
    label.setAutoFillBackground(false);
}

std::string Utf8(std::string_view gbk) {
    return FromGbk(gbk).toStdString();
}

} // namespace

CConfigKT310::CConfigKT310(QWidget* parent)
    : ConfigPage(kPageKt310, parent), ui_(std::make_unique<Ui::ConfigKT310>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    ScrollInPlace(*ui_->labelSample);
    new TypedTextFilter(*ui_->editCollectPeriod, &TypedTextFilter::IsDigit);
    LimitGbkBytes(ui_->editAttributeName, static_cast<int>(KT310OnlineTH::kAttributeNameSize));
    LimitGbkBytes(ui_->editAttributeValue, static_cast<int>(kValueTextSize));
    for (QLineEdit* key :
         {ui_->editDataKey, ui_->editTimeKey, ui_->editTemperatureKey, ui_->editHumidityKey}) {
        LimitGbkBytes(key, static_cast<int>(KT310OnlineTH::kKeyNameSize));
        connect(key, &QLineEdit::textChanged, this, &CConfigKT310::RefreshSample);
    }
    SetComboIndex(kAttributeList, 0);
    SetComboIndex(kAttributeTypeList, kTypeNone);

    const auto formatChanged = [this] {
        ApplyVisibility();
        RefreshSample();
    };
    connect(ui_->comboDataFormat, &QComboBox::activated, this, formatChanged);
    connect(ui_->comboAttributeType, &QComboBox::activated, this, formatChanged);
    connect(ui_->comboAttributeIndex, &QComboBox::activated, this, &CConfigKT310::SwitchAttribute);
    connect(ui_->editReportCount, &QLineEdit::textChanged, this, &CConfigKT310::CheckReportCount);
    for (QCheckBox* box : {ui_->checkTimeStamp, ui_->checkDeviceId, ui_->checkFirmwareVersion,
                           ui_->checkImei, ui_->checkImsi}) {
        connect(box, &QCheckBox::clicked, this, &CConfigKT310::RefreshSample);
    }
    for (QLineEdit* edit : {ui_->editAttributeName, ui_->editAttributeValue}) {
        connect(edit, &QLineEdit::textChanged, this, &CConfigKT310::RefreshSample);
    }
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigKT310::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigKT310::OnReadPage);
}

CConfigKT310::~CConfigKT310() = default;

void CConfigKT310::ShowMessage(const QString& text, const QString& caption) const {
    if (message_) {
        message_(text, caption);
    }
}

void CConfigKT310::AttachRecord(DeviceConfig& record) {
    record_ = &record;
    currentAttribute_ = 0;
    SetChecked(kTemperatureBox, true);
    SetChecked(kHumidityBox, true);
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    SetComboIndex(kDataFormatList, block.GetDataFormat());
    SetComboIndex(kAttributeList, 0);
    SetText(kCollectPeriodEdit, DecimalText(block.GetCollectPeriod()));
    SetText(kReportCountEdit, DecimalText(block.GetReportFrequency()));
    ApplyVisibility();
    RefreshSample();
}

void CConfigKT310::ShowBlock() {
    if (record_ == nullptr) {
        return;
    }
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    SetText(kCollectPeriodEdit, DecimalText(block.GetCollectPeriod()));
    SetText(kReportCountEdit, DecimalText(block.GetReportFrequency()));
    SetComboIndex(kDataFormatList, block.GetDataFormat());
    SetChecked(kTimeStampBox, block.GetTimeStampFlag());
    SetChecked(kDeviceIdBox, block.GetDeviceIdFlag());
    SetChecked(kFirmwareBox, block.GetFirmwareVersionFlag());
    SetChecked(kImeiBox, block.GetImeiFlag());
    SetChecked(kImsiBox, block.GetImsiFlag());
    for (std::uint8_t slot = 0; slot < kKeyEdits.size(); ++slot) {
        SetText(kKeyEdits[slot], FieldOf(block.GetKeyName(slot)));
    }
    SwitchAttribute();
}

void CConfigKT310::StoreCurrentAttribute() {
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    const int listedType = ComboIndex(kAttributeTypeList);
    // A type the list does not know keeps its stored value.
    const std::uint8_t type = listedType >= 0 ? static_cast<std::uint8_t>(listedType)
                                              : block.GetAttributeValue(currentAttribute_)[0];
    record_->SetAttributeName(currentAttribute_, PaddedField<KT310OnlineTH::kAttributeNameSize>(
                                                     Text(kAttributeNameEdit)));
    auto value = PaddedField<KT310OnlineTH::kAttributeValueSize>(Text(kAttributeValueEdit),
                                                                 kValueTextOffset);
    value[0] = type;
    record_->SetAttributeValue(currentAttribute_, value);
}

void CConfigKT310::SwitchAttribute() {
    if (record_ == nullptr) {
        return;
    }
    int attribute = ComboIndex(kAttributeList);
    if (attribute < 0) {
        SetComboIndex(kAttributeList, 0);
        attribute = 0;
    }
    if (attribute != currentAttribute_) {
        StoreCurrentAttribute();
        currentAttribute_ = static_cast<std::uint8_t>(attribute);
    }
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    const auto value = block.GetAttributeValue(currentAttribute_);
    SetText(kAttributeNameEdit, FieldOf(block.GetAttributeName(currentAttribute_)));
    SetText(kAttributeValueEdit, FieldOf(value, kValueTextOffset));
    SetComboIndex(kAttributeTypeList, value[0] < kAttributeTypeCount ? value[0] : -1);
    ApplyVisibility();
    RefreshSample();
}

void CConfigKT310::ApplyVisibility() {
    const int format = ComboIndex(kDataFormatList);
    const int type = ComboIndex(kAttributeTypeList);
    for (const int id : kHexControls) {
        SetControlVisible(id, format == kFormatHex);
    }
    for (const int id : kJsonControls) {
        SetControlVisible(id, format == kFormatJson);
    }
    for (const int id : kNameControls) {
        SetControlVisible(id, format == kFormatJson && type != kTypeNone);
    }
    for (const int id : kValueControls) {
        SetControlVisible(id, format == kFormatJson && type == kTypeCustom);
    }
}

void CConfigKT310::CheckReportCount() {
    const std::string text = Text(kReportCountEdit);
    const std::int32_t count = ReadDecimalText(text);
    const bool tooLarge = count > kMaxReportCount || DecimalTextExceedsU16(text);
    if (count < 0 || tooLarge) {
        ShowMessage(QStringLiteral("正确范围大于0，小于等于255"), QStringLiteral("上报频次错误！"));
        SetText(kReportCountEdit, tooLarge ? DecimalText(kMaxReportCount) : "0");
        return;
    }
    RefreshSample();
}

void CConfigKT310::RefreshSample() {
    Kt310SampleInput input;
    input.dataFormat = ComboIndex(kDataFormatList);
    input.reportCount = DecimalTextToU8(Text(kReportCountEdit));
    input.deviceId = Checked(kDeviceIdBox);
    input.timeStamp = Checked(kTimeStampBox);
    input.firmwareVersion = Checked(kFirmwareBox);
    input.imei = Checked(kImeiBox);
    input.imsi = Checked(kImsiBox);
    if (record_ != nullptr) {
        const KT310OnlineTH block = record_->GetKT310OnlineTH();
        for (std::uint8_t i = 0; i < kKt310AttributeCount; ++i) {
            const auto value = block.GetAttributeValue(i);
            input.attributes[i] = {value[0], Utf8(FieldOf(block.GetAttributeName(i))),
                                   Utf8(FieldOf(value, kValueTextOffset))};
        }
    }
    input.currentAttribute = currentAttribute_;
    input.attributes[currentAttribute_] = {ComboIndex(kAttributeTypeList),
                                           Utf8(Text(kAttributeNameEdit)),
                                           Utf8(Text(kAttributeValueEdit))};
    input.dataKey = Utf8(Text(kKeyEdits[0]));
    input.timeKey = Utf8(Text(kKeyEdits[1]));
    input.temperatureKey = Utf8(Text(kKeyEdits[2]));
    input.humidityKey = Utf8(Text(kKeyEdits[3]));
    ui_->labelSample->setText(QString::fromStdString(Kt310SampleText(input)));
}

void CConfigKT310::OnWritePage() {
    const std::string period = Text(kCollectPeriodEdit);
    if (DecimalTextExceedsU16(period)) {
        ShowMessage(QStringLiteral("采集周期最大值为65535秒, 请重新设置！"),
                    QStringLiteral("无线传感器设置！"));
        return;
    }
    const std::uint16_t seconds = DecimalTextToU16(period);
    if (seconds < kMinCollectPeriod) {
        ShowMessage(QStringLiteral("上报周期最小值为120秒, 请重新设置！"),
                    QStringLiteral("无线传感器设置！"));
        return;
    }
    if (record_ == nullptr) {
        return;
    }
    const KT310OnlineTH block = record_->GetKT310OnlineTH();
    record_->SetCollectPeriod(seconds);
    record_->SetReportFrequency(DecimalTextToU8(Text(kReportCountEdit)));

    const int format = ComboIndex(kDataFormatList);
    // A stored format the list does not know is written back as it was.
    std::uint8_t flags = format >= 0 ? static_cast<std::uint8_t>(format & kDataFormatMask)
                                     : static_cast<std::uint8_t>(block.GetDataFormat());
    flags |= Checked(kTimeStampBox) ? kTimeStampFlag : 0;
    flags |= Checked(kDeviceIdBox) ? kDeviceIdFlag : 0;
    flags |= Checked(kFirmwareBox) ? kFirmwareFlag : 0;
    std::uint8_t extras = Checked(kImeiBox) ? kImeiFlag : 0;
    extras |= Checked(kImsiBox) ? kImsiFlag : 0;
    record_->SetReportFormatAndExtras(flags, extras);

    for (std::uint8_t slot = 0; slot < kKeyEdits.size(); ++slot) {
        record_->SetKeyName(slot, PaddedField<KT310OnlineTH::kKeyNameSize>(Text(kKeyEdits[slot])));
    }
    StoreCurrentAttribute();
    if (Requests() != nullptr) {
        Requests()->WritePage(kWriteKt310Format);
    }
}

void CConfigKT310::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadKt310Format, 0);
    }
}

} // namespace kelsun
