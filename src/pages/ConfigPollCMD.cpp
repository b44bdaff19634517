#include "pages/ConfigPollCMD.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "pages/GbkText.h"
#include "pages/ModbusRequestText.h"
#include "pages/PageTemplate.h"
#include "pages/PollExample.h"
#include "pages/TextFields.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigPollCMD.h"
#include "view/PageTable.h"

#include <QEvent>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace kelsun {

namespace {

constexpr int kIndexList = 1098;
constexpr int kModbusBox = 1149;
constexpr int kCommandEdit = 1056;
constexpr int kAddressEdit = 1094;
constexpr int kFunctionList = 1097;
constexpr int kRegisterEdit = 1095;
constexpr int kCountEdit = 1096;
constexpr int kSendPeriodEdit = 1055;
constexpr int kReportCountEdit = 1165;
constexpr int kDelayEdit = 1099;
constexpr int kDelayUnitList = 1171;
constexpr int kReportFormatList = 1111;
constexpr int kDeviceIdBox = 1101;
constexpr int kFirmwareBox = 1102;
constexpr int kTimeStampBox = 1100;
constexpr int kAutoGenerateBox = 1083;
constexpr int kDownstreamList = 1113;
constexpr int kSample = 1144;

constexpr int kDownstreamJsonToRtu = 3;
constexpr std::int32_t kMaxTimingDelay = 127;
constexpr std::uint8_t kDelayMinutes = 0x80;

} // namespace

CConfigPollCMD::CConfigPollCMD(QWidget* parent)
    : ConfigPage(kPagePollCmd, parent), ui_(std::make_unique<Ui::ConfigPollCMD>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editRegisterCount, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editSendPeriod, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editTimingDelay, &TypedTextFilter::IsDigit);
    ui_->editDeviceAddress->installEventFilter(this);
    ui_->editCommand->installEventFilter(this);

    connect(ui_->comboCommandIndex, &QComboBox::activated, this, &CConfigPollCMD::OnCommandChosen);
    connect(ui_->checkModbusCommand, &QCheckBox::clicked, this,
            &CConfigPollCMD::OnModbusCommandClicked);
    for (QLineEdit* field :
         {ui_->editDeviceAddress, ui_->editRegisterAddress, ui_->editRegisterCount}) {
        connect(field, &QLineEdit::textChanged, this, &CConfigPollCMD::RunRequestBuilder);
    }
    connect(ui_->comboFunctionCode, &QComboBox::activated, this,
            &CConfigPollCMD::RunRequestBuilder);
    connect(ui_->editReportCount, &QLineEdit::textChanged, this, &CConfigPollCMD::LimitReportCount);
    connect(ui_->editTimingDelay, &QLineEdit::textChanged, this, &CConfigPollCMD::LimitTimingDelay);
    for (QCheckBox* box : {ui_->checkDeviceId, ui_->checkFirmwareVersion, ui_->checkTimeStamp}) {
        connect(box, &QCheckBox::clicked, this, &CConfigPollCMD::RefreshSample);
    }
    connect(ui_->comboReportFormat, &QComboBox::activated, this,
            &CConfigPollCMD::HandleReportFormat);
    connect(ui_->comboDownstream, &QComboBox::activated, this, &CConfigPollCMD::OnDownstreamChosen);
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigPollCMD::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigPollCMD::OnReadPage);
}

CConfigPollCMD::~CConfigPollCMD() = default;

void CConfigPollCMD::AttachRecord(DeviceConfig& record) {
    record_ = &record;
    SetChecked(kModbusBox, false);
    OnModbusCommandClicked(false);
    ShowItem(0);
}

void CConfigPollCMD::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(PollCommand::kEntryCount)) {
        return;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const PollCommand list = record_->GetPollCommand();
    const std::uint8_t formatFlags = list.GetFormatFlags(i);
    std::array<std::uint8_t, PollCommand::kMaxCommandLength> command{};
    const std::size_t length = list.CopyCommand(i, command);
    SetText(kCommandEdit, BytesToHexText(std::span(command).first(length)));

    SetComboIndex(kIndexList, index);
    SetComboIndex(kReportFormatList, formatFlags & 0x03);
    SetComboIndex(kDownstreamList, (formatFlags >> 2) & 0x03);

    if (Checked(kModbusBox)) {
        ShowCommandInBuilder(std::span(command).first(length));
    }

    SetText(kSendPeriodEdit, DecimalText(list.GetSendPeriod(i)));
    const std::uint8_t timing = list.GetTimingDelay(i);
    SetComboIndex(kDelayUnitList, (timing & kDelayMinutes) != 0 ? 1 : 0);
    SetText(kDelayEdit, DecimalText(timing & ~kDelayMinutes & 0xFF));
    SetText(kReportCountEdit, DecimalText(list.GetReportCount(i)));

    SetChecked(kTimeStampBox, list.GetTimeStampFlag(i));
    SetChecked(kDeviceIdBox, list.GetDeviceIdFlag(i));
    SetChecked(kFirmwareBox, list.GetFirmwareVersionFlag(i));
    RefreshSample();
    shownFields_ = FieldsOfControls();
}

void CConfigPollCMD::ShowCommandInBuilder(std::span<const std::uint8_t> command) {
    if (command.size() < kModbusRequestHeadSize) {
        // No request to show: an empty builder, which builds nothing without a function code
        // (so it makes no request of an empty command either).
        SetComboIndex(kFunctionList, -1);
        for (const int field : {kAddressEdit, kRegisterEdit, kCountEdit}) {
            SetText(field, "");
        }
        return;
    }
    std::array<std::uint8_t, kModbusRequestHeadSize> head{};
    std::copy_n(command.begin(), head.size(), head.begin());
    const ModbusRequestFields fields = RequestFieldsOf(head);
    SetText(kAddressEdit, fields.address);
    SetComboIndex(kFunctionList, fields.functionIndex);
    SetText(kRegisterEdit, fields.registerAddress);
    SetText(kCountEdit, fields.registerCount);
    RunRequestBuilder(); // setting a field to the text it had changes nothing
}

PollCommandFields CConfigPollCMD::FieldsOfControls() const {
    PollCommandFields fields;
    fields.sendPeriod = Text(kSendPeriodEdit);
    fields.reportCount = Text(kReportCountEdit);
    fields.timingDelay = Text(kDelayEdit);
    fields.delayUnit = ComboIndex(kDelayUnitList);
    fields.reportFormat = ComboIndex(kReportFormatList);
    fields.downstream = ComboIndex(kDownstreamList);
    fields.timeStamp = Checked(kTimeStampBox);
    fields.deviceId = Checked(kDeviceIdBox);
    fields.firmwareVersion = Checked(kFirmwareBox);
    fields.command = Text(kCommandEdit);
    fields.deviceAddress = Text(kAddressEdit);
    fields.commandIndex = ComboIndex(kIndexList);
    return fields;
}

PollCommandContext CConfigPollCMD::Context() const {
    PollCommandContext context;
    if (record_ != nullptr) {
        context.firmware = record_->GetFirmware();
        const int device = FindJsonDevice();
        if (device >= 0) {
            context.templateSelection =
                record_->GetDeviceJson().GetTemplateSelection(static_cast<std::uint8_t>(device));
        }
        context.stored = record_->GetPollCommand().GetEntry(shownIndex_);
    }
    return context;
}

PollCommandBuild CConfigPollCMD::BuildCommandImage() const {
    return kelsun::BuildCommandImage(FieldsOfControls(), Context());
}

int CConfigPollCMD::FindJsonDevice() const {
    if (record_ == nullptr) {
        return -1;
    }
    const std::uint8_t address = HexAddressByte(Text(kAddressEdit));
    const DeviceJson devices = record_->GetDeviceJson();
    for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
        if (devices.GetAddress(i) == address) {
            return i;
        }
    }
    return -1;
}

bool CConfigPollCMD::RefuseFault(PollCommandFault fault) {
    if (fault == PollCommandFault::None) {
        return false;
    }
    if (message_) {
        message_(FaultText(fault), QStringLiteral("主动指令"));
    }
    return true;
}

QString CConfigPollCMD::FaultText(PollCommandFault fault) {
    switch (fault) {
    case PollCommandFault::SendPeriodTooLarge:
        return QStringLiteral("发送周期最大值为65535秒，请重新设置！");
    case PollCommandFault::ReportCountOutOfRange:
        return QStringLiteral("上报频次应为0到%1之间的整数，请重新设置！").arg(kMaxReportCount);
    case PollCommandFault::CommandOddDigits:
        return QStringLiteral("指令内容(16进制)的数字个数为奇数：每个字节两位，请重新输入！");
    case PollCommandFault::CommandNotHex:
        return QStringLiteral("指令内容(16进制)只能输入0-9、A-F和字节间的空格，请重新输入！");
    case PollCommandFault::CommandTooLong:
        return QStringLiteral("主动指令最多%1字节(%2个16进制字符)，请重新输入！")
            .arg(PollCommand::kMaxCommandLength)
            .arg(2 * PollCommand::kMaxCommandLength);
    case PollCommandFault::None:
        break;
    }
    return {};
}

void CConfigPollCMD::OnCommandChosen(int index) {
    if (index != shownIndex_ && record_ != nullptr) {
        // Only what the technician changed since the command was shown goes into the record.
        const PollCommandBuild build = EditedEntry(shownFields_, FieldsOfControls(), Context());
        if (RefuseFault(build.fault)) {
            // Stay on the command until it is fixed, rather than drop or cut what was typed.
            SetComboIndex(kIndexList, shownIndex_);
            return;
        }
        const PollCommand::Entry stored = record_->GetPollCommand().GetEntry(shownIndex_);
        const auto entry = std::span(build.image).first<PollCommand::kEntrySize>();
        if (!std::equal(entry.begin(), entry.end(), stored.begin())) {
            record_->SetPollCommand(shownIndex_, entry);
        }
        ShowItem(index);
    }
    shownIndex_ = static_cast<std::uint8_t>(index);
    HandleReportFormat();
}

// The report format decides the caption of the command field and whether the JSON device page
// must know the command's device. The other fields keep what the technician typed.
void CConfigPollCMD::HandleReportFormat() {
    RefreshSample();
    const int format = ComboIndex(kReportFormatList);
    SetChecked(kAutoGenerateBox, format != 0);
    RemindJsonDevice();
    ui_->labelCommandCaption->setText(Checked(kAutoGenerateBox)
                                          ? QStringLiteral("指令内容(16进制)显示:")
                                          : QStringLiteral("指令内容(16进制)输入:"));
    if (Requests() != nullptr) {
        Requests()->PageSelection(kSelectionTabSet, format);
    }
}

void CConfigPollCMD::OnDownstreamChosen(int index) {
    RemindJsonDevice();
    if (Requests() != nullptr) {
        Requests()->PageSelection(kSelectionTabSet, index);
    }
}

void CConfigPollCMD::RemindJsonDevice() {
    const bool needsDevice =
        ComboIndex(kReportFormatList) != 0 || ComboIndex(kDownstreamList) == kDownstreamJsonToRtu;
    if (!needsDevice || FindJsonDevice() >= 0 || !message_) {
        return;
    }
    const std::string address = LastCharacters(Text(kAddressEdit), 2);
    message_(QStringLiteral("请在\"JSON设备\"页面设置地址为0x") + FromGbk(address) +
                 QStringLiteral("的设备!"),
             QStringLiteral("提醒"));
}

void CConfigPollCMD::RunRequestBuilder() {
    ModbusRequestFields fields;
    fields.address = Text(kAddressEdit);
    fields.functionIndex = ComboIndex(kFunctionList);
    fields.registerAddress = Text(kRegisterEdit);
    fields.registerCount = Text(kCountEdit);
    if (const std::optional<std::string> command = BuildModbusCommand(fields)) {
        SetText(kCommandEdit, *command);
    }
}

void CConfigPollCMD::ParseCommandIntoBuilder() {
    if (!Checked(kModbusBox)) {
        return;
    }
    const std::optional<ModbusRequestFields> fields = ParseModbusCommand(Text(kCommandEdit));
    if (!fields) {
        return;
    }
    SetText(kAddressEdit, fields->address);
    SetComboIndex(kFunctionList, fields->functionIndex);
    SetText(kRegisterEdit, fields->registerAddress);
    SetText(kCountEdit, fields->registerCount);
    RunRequestBuilder(); // setting a field to the text it had changes nothing
}

void CConfigPollCMD::OnModbusCommandClicked(bool checked) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{ui_->editDeviceAddress, ui_->comboFunctionCode,
                                         ui_->editRegisterAddress, ui_->editRegisterCount}) {
        field->setEnabled(checked);
    }
    ParseCommandIntoBuilder();
}

void CConfigPollCMD::LimitReportCount() {
    if (ReadDecimalText(Text(kReportCountEdit)) > kMaxReportCount ||
        DecimalTextExceedsU16(Text(kReportCountEdit))) {
        SetText(kReportCountEdit, DecimalText(kMaxReportCount)); // comes back here once
        return;
    }
    RefreshSample();
}

void CConfigPollCMD::LimitTimingDelay() {
    if (ReadDecimalText(Text(kDelayEdit)) > kMaxTimingDelay ||
        DecimalTextExceedsU16(Text(kDelayEdit))) {
        SetText(kDelayEdit, DecimalText(kMaxTimingDelay));
    }
}

void CConfigPollCMD::RefreshSample() {
    PollReportParts parts;
    parts.deviceId = Checked(kDeviceIdBox);
    parts.firmwareVersion = Checked(kFirmwareBox);
    parts.timeStamp = Checked(kTimeStampBox);
    const std::string sample = ExampleString(ComboIndex(kReportFormatList),
                                             ReadDecimalText(Text(kReportCountEdit)), parts);
    ui_->labelSample->setText(QString::fromStdString(sample));
}

void CConfigPollCMD::OnWritePage() {
    const PollCommandBuild build = BuildCommandImage();
    if (!RefuseFault(build.fault) && Requests() != nullptr) {
        Requests()->WritePollCommand(build.image);
    }
}

void CConfigPollCMD::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadPollCmd, 0);
    }
}

void CConfigPollCMD::LoadProfile(const CConfigProfile& profile) {
    if (record_ == nullptr) {
        return;
    }
    for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
        const std::string text = profile.ReadText(ProfileSection::PollCommand, i);
        std::vector<std::uint8_t> bytes(text.size() / 2);
        const std::size_t count = HexTextToBytes(text, bytes.data());
        if (count > 0) {
            // The setter copies at most one entry's bytes.
            record_->SetPollCommand(i, std::span(bytes).first(count));
        }
    }
    ShowItem(ComboIndex(kIndexList));
}

bool CConfigPollCMD::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui_->editDeviceAddress) {
            RemindJsonDevice();
        } else if (watched == ui_->editCommand) {
            ParseCommandIntoBuilder();
        }
    }
    return ConfigPage::eventFilter(watched, event);
}

} // namespace kelsun
