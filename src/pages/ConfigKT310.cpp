#include "pages/ConfigKT310.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "pages/EditLimits.h"
#include "pages/GbkText.h"
#include "pages/Kt310Sample.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "pages/Utf8Text.h"
#include "ui_ConfigKT310.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/TextFields.h"

#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace kelsun {

namespace {

namespace C = Kt310Control;

// An attribute value: the type byte, a zero byte, then the text.
constexpr std::size_t kValueTextOffset = 2;
constexpr std::size_t kValueTextSize = KT310OnlineTH::kAttributeValueSize - kValueTextOffset;

// A wrapped label in a scroll area of the label's place: a text longer than the place holds (the
// sample with several JSON attributes runs to four lines and more, the place holds two) can be
// scrolled through instead of being cut off.
void ScrollInPlace(QLabel& label) {
    // The label's parent and geometry are read before setWidget, which moves the label into the
    // scroll area and so changes both.
    auto* area = new QScrollArea(label.parentWidget());
    area->setGeometry(label.geometry());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(&label);
    area->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the label's background filling on.
    label.setAutoFillBackground(false);
}

std::string Utf8(const GbkText& gbk) {
    return FromGbk(gbk).toStdString();
}

} // namespace

CConfigKT310::CConfigKT310(QWidget* parent)
    : ConfigPage(kPageKt310, parent), ui_(std::make_unique<Ui::ConfigKT310>()), form_(*this) {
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
    SetComboIndex(C::AttributeList, 0);
    SetComboIndex(C::AttributeTypeList, 0); // "none"

    // Both lists can change which controls apply as well as the sample, so visibility is updated
    // along with it.
    const auto formatChanged = [this] {
        form_.ApplyVisibility();
        RefreshSample();
    };
    connect(ui_->comboDataFormat, &QComboBox::activated, this, formatChanged);
    connect(ui_->comboAttributeType, &QComboBox::activated, this, formatChanged);
    connect(ui_->comboAttributeIndex, &QComboBox::activated, this, &CConfigKT310::SwitchAttribute);
    // Unlike clicked and activated, textChanged also fires when code sets the text, so a count
    // filled in by the form passes through this check too.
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
    form_.Attach(record);
    RefreshSample();
}

void CConfigKT310::ShowBlock() {
    // Boxes and lists set from code emit no clicked or activated signal, so the sample is rebuilt
    // explicitly.
    form_.ShowBlock();
    RefreshSample();
}

void CConfigKT310::SwitchAttribute() {
    // The form switches first, because RefreshSample lays the edits over whichever slot
    // CurrentAttribute then names.
    form_.SwitchAttribute();
    RefreshSample();
}

void CConfigKT310::CheckReportCount() {
    const std::string text = Text(C::ReportCountEdit).Bytes();
    const std::int32_t count = ReadDecimalText(text);
    const bool tooLarge = count > Kt310Form::kMaxReportCount || DecimalTextExceedsU16(text);
    if (count < 0 || tooLarge) {
        ShowMessage(FromUtf8(Kt310Form::kReportCountText),
                    FromUtf8(Kt310Form::kReportCountCaption));
        SetText(C::ReportCountEdit, DecimalGbkText(tooLarge ? Kt310Form::kMaxReportCount : 0));
        return;
    }
    RefreshSample();
}

void CConfigKT310::RefreshSample() {
    Kt310SampleInput input;
    input.dataFormat = ComboIndex(C::DataFormatList);
    input.reportCount = DecimalTextToU8(Text(C::ReportCountEdit).Bytes());
    input.deviceId = Checked(C::DeviceIdBox);
    input.timeStamp = Checked(C::TimeStampBox);
    input.firmwareVersion = Checked(C::FirmwareBox);
    input.imei = Checked(C::ImeiBox);
    input.imsi = Checked(C::ImsiBox);
    if (const DeviceConfig* record = form_.Record()) {
        const KT310OnlineTH block = record->GetKT310OnlineTH();
        for (std::uint8_t i = 0; i < kKt310AttributeCount; ++i) {
            const auto value = block.GetAttributeValue(i);
            input.attributes[i] = {value[0], Utf8(GbkText(FieldText(block.GetAttributeName(i)))),
                                   Utf8(GbkText(FieldText(value, kValueTextOffset)))};
        }
    }
    const std::uint8_t current = form_.CurrentAttribute();
    input.currentAttribute = current;
    input.attributes[current] = {ComboIndex(C::AttributeTypeList), Utf8(Text(C::AttributeNameEdit)),
                                 Utf8(Text(C::AttributeValueEdit))};
    input.dataKey = Utf8(Text(C::DataKeyEdit));
    input.timeKey = Utf8(Text(C::TimeKeyEdit));
    input.temperatureKey = Utf8(Text(C::TemperatureKeyEdit));
    input.humidityKey = Utf8(Text(C::HumidityKeyEdit));
    ui_->labelSample->setText(QString::fromStdString(Kt310SampleText(input)));
}

bool CConfigKT310::StoreShownEdits() {
    if (!form_.Attached()) {
        return true;
    }
    // StoreForWrite checks and stores in one call; a returned value is the refusal to show, and an
    // empty result means the record was updated.
    if (const std::optional<PageRefusal> refusal = form_.StoreForWrite()) {
        ShowMessage(QString::fromStdString(refusal->text),
                    QString::fromStdString(refusal->caption));
        return false;
    }
    return true;
}

void CConfigKT310::OnWritePage() {
    SendPrepared(PreparePageWrite(form_), message_);
}

void CConfigKT310::OnReadPage() {
    if (Requests() != nullptr) {
        // The index is 0 because the block is read as a whole, whichever attribute is shown.
        Requests()->ReadPage(kReadKt310Format, 0);
    }
}

} // namespace kelsun
