#include "pages/ConfigPollCMD.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "pages/GbkText.h"
#include "pages/ModbusRequestText.h"
#include "pages/PageTemplate.h"
#include "pages/PollExample.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigPollCMD.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/ProfileEntries.h"
#include "view/TextFields.h"

#include <QEvent>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace kelsun {

namespace {

constexpr int kIndexList = PollCommandControl::IndexList;
constexpr int kModbusBox = PollCommandControl::ModbusBox;
constexpr int kCommandEdit = PollCommandControl::CommandEdit;
constexpr int kAddressEdit = PollCommandControl::AddressEdit;
constexpr int kFunctionList = PollCommandControl::FunctionList;
constexpr int kRegisterEdit = PollCommandControl::RegisterEdit;
constexpr int kCountEdit = PollCommandControl::CountEdit;
constexpr int kReportCountEdit = PollCommandControl::ReportCountEdit;
constexpr int kDelayEdit = PollCommandControl::DelayEdit;
constexpr int kReportFormatList = PollCommandControl::ReportFormatList;
constexpr int kDeviceIdBox = PollCommandControl::DeviceIdBox;
constexpr int kFirmwareBox = PollCommandControl::FirmwareBox;
constexpr int kTimeStampBox = PollCommandControl::TimeStampBox;
constexpr int kAutoGenerateBox = PollCommandControl::AutoGenerateBox;
constexpr int kDownstreamList = PollCommandControl::DownstreamList;

// Position in the downstream list; this choice needs a JSON device even when the report format is
// the first one.
constexpr int kDownstreamJsonToRtu = 3;
// The largest timing delay the field keeps: 127 stays, 128 is replaced by 127.
constexpr std::int32_t kMaxTimingDelay = 127;

} // namespace

CConfigPollCMD::CConfigPollCMD(QWidget* parent)
    : ConfigPage(kPagePollCommand, parent), ui_(std::make_unique<Ui::ConfigPollCMD>()),
      form_(*this) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editRegisterCount, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editSendPeriod, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editTimingDelay, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editDeviceAddress, &TypedTextFilter::IsHexDigit);
    new TypedTextFilter(*ui_->editRegisterAddress, &TypedTextFilter::IsHexDigit);
    // These two fields act when focus leaves them, not at each key: a half-typed address would
    // bring up the reminder, and a half-typed command would be parsed too early.
    ui_->editDeviceAddress->installEventFilter(this);
    ui_->editCommand->installEventFilter(this);

    connect(ui_->comboCommandIndex, &QComboBox::activated, this, &CConfigPollCMD::OnCommandChosen);
    connect(ui_->checkModbusCommand, &QCheckBox::clicked, this,
            &CConfigPollCMD::OnModbusCommandClicked);
    // textChanged also fires for texts set by code, unlike activated and clicked, which report
    // only the user. That is why filling these fields needs showingStoredCommand_.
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
    form_.Attach(record);
    OnModbusCommandClicked(false);
    ShowItem(0);
}

void CConfigPollCMD::ShowItem(int index) {
    if (!form_.ShowItem(index)) {
        return;
    }
    if (Checked(kModbusBox)) {
        ShowCommandInBuilder(Text(kCommandEdit).Bytes());
    }
    RefreshSample();
    shownFields_ = form_.Fields();
}

void CConfigPollCMD::ShowCommandInBuilder(std::string_view commandText) {
    std::array<std::uint8_t, PollCommand::kMaxCommandLength> bytes{};
    const std::size_t length =
        HexTextToBytes(commandText.substr(0, 2 * bytes.size()), bytes.data());
    const auto command = std::span(bytes).first(length);
    if (command.size() < kModbusRequestHeadSize) {
        // No request to show: an empty builder, which builds nothing without a function code
        // (so it makes no request of an empty command either).
        SetComboIndex(kFunctionList, -1);
        for (const int field : {kAddressEdit, kRegisterEdit, kCountEdit}) {
            SetText(field, GbkText());
        }
        return;
    }
    std::array<std::uint8_t, kModbusRequestHeadSize> head{};
    std::copy_n(command.begin(), head.size(), head.begin());
    FillBuilder(RequestFieldsOf(head));
}

void CConfigPollCMD::FillBuilder(const ModbusRequestFields& fields) {
    // The builder shows the command's head; the command itself stays as it is (its function code
    // may be none the builder offers, and it carries its own CRC).
    showingStoredCommand_ = true;
    // The flag must span all four settings. Without it the first changed text would build a
    // request from a mix of new and old fields and replace the command.
    SetText(kAddressEdit, fields.address);
    SetComboIndex(kFunctionList, fields.functionIndex);
    SetText(kRegisterEdit, fields.registerAddress);
    SetText(kCountEdit, fields.registerCount);
    showingStoredCommand_ = false;
}

// A fault returns true even when no message handler is set, so callers stop in either case.
bool CConfigPollCMD::RefuseFault(PollCommandFault fault) {
    if (fault == PollCommandFault::None) {
        return false;
    }
    if (message_) {
        message_(QString::fromStdString(PollCommandForm::FaultText(fault)),
                 QStringLiteral("主动指令"));
    }
    return true;
}

// Choosing the command already shown stores and reloads nothing, so unsaved typing stays; only the
// format's consequences are worked out again.
void CConfigPollCMD::OnCommandChosen(int index) {
    if (index != form_.ShownIndex() && form_.Attached()) {
        if (RefuseFault(form_.StoreEdits(shownFields_))) {
            // Stay on the command until it is fixed, rather than drop or cut what was typed.
            SetComboIndex(kIndexList, form_.ShownIndex());
            return;
        }
        ShowItem(index);
    }
    // ShowItem leaves the current index alone. It moves only here, after the old command's edits
    // were stored under the old index.
    form_.SetShownIndex(index);
    HandleReportFormat();
}

// The report format decides the caption of the command field and whether the JSON device page
// must know the command's device. The other fields keep what the technician typed.
void CConfigPollCMD::HandleReportFormat() {
    RefreshSample();
    const int format = ComboIndex(kReportFormatList);
    // Set before the caption is chosen, because the caption reads this box back.
    SetChecked(kAutoGenerateBox, format != 0);
    RemindJsonDevice();
    ui_->labelCommandCaption->setText(Checked(kAutoGenerateBox)
                                          ? QStringLiteral("指令内容(16进制)显示:")
                                          : QStringLiteral("指令内容(16进制)输入:"));
    if (Requests() != nullptr) {
        Requests()->PageSelection(kSelectionTabSet);
    }
}

void CConfigPollCMD::OnDownstreamChosen() {
    RemindJsonDevice();
    if (Requests() != nullptr) {
        Requests()->PageSelection(kSelectionTabSet);
    }
}

void CConfigPollCMD::RemindJsonDevice() {
    const bool needsDevice =
        ComboIndex(kReportFormatList) != 0 || ComboIndex(kDownstreamList) == kDownstreamJsonToRtu;
    if (!needsDevice || form_.FindJsonDevice() >= 0 || !message_) {
        return;
    }
    const std::string address = LastCharacters(Text(kAddressEdit).Bytes(), 2);
    message_(QStringLiteral("请在\"JSON设备\"页面设置地址为0x") + FromGbk(address) +
                 QStringLiteral("的设备!"),
             QStringLiteral("提醒"));
}

void CConfigPollCMD::RunRequestBuilder() {
    if (showingStoredCommand_) {
        return;
    }
    ModbusRequestFields fields;
    fields.address = Text(kAddressEdit);
    fields.functionIndex = ComboIndex(kFunctionList);
    fields.registerAddress = Text(kRegisterEdit);
    fields.registerCount = Text(kCountEdit);
    if (BuilderFieldsNotHex(fields)) {
        if (message_) {
            message_(
                QStringLiteral("设备地址和寄存器地址只能输入十六进制数字0-9、A-F，请重新输入！"),
                QStringLiteral("主动指令"));
        }
        return;
    }
    if (const std::optional<GbkText> command = BuildModbusCommand(fields)) {
        SetText(kCommandEdit, *command);
    }
}

// Text that is no request leaves both the builder and the command as they are. FillBuilder
// suppresses rebuilding, so the rebuild is called explicitly afterwards. For the Modbus request 01
// 03 00 00 00 02, for example, the check bytes are C4 0B.
void CConfigPollCMD::ParseCommandIntoBuilder() {
    if (!Checked(kModbusBox)) {
        return;
    }
    const std::optional<ModbusRequestFields> fields = ParseModbusCommand(Text(kCommandEdit));
    if (!fields) {
        return;
    }
    FillBuilder(*fields);
    RunRequestBuilder(); // a typed request takes its check bytes from the builder
}

// The argument decides only whether the fields are enabled; the parse looks at the box itself.
// Disabled fields keep their contents.
void CConfigPollCMD::OnModbusCommandClicked(bool checked) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{ui_->editDeviceAddress, ui_->comboFunctionCode,
                                         ui_->editRegisterAddress, ui_->editRegisterCount}) {
        field->setEnabled(checked);
    }
    ParseCommandIntoBuilder();
}

void CConfigPollCMD::LimitReportCount() {
    if (ReadDecimalText(Text(kReportCountEdit).Bytes()) > kMaxReportCount ||
        DecimalTextExceedsU16(Text(kReportCountEdit).Bytes())) {
        SetText(kReportCountEdit, DecimalGbkText(kMaxReportCount)); // comes back here once
        return;
    }
    RefreshSample();
}

void CConfigPollCMD::LimitTimingDelay() {
    if (ReadDecimalText(Text(kDelayEdit).Bytes()) > kMaxTimingDelay ||
        DecimalTextExceedsU16(Text(kDelayEdit).Bytes())) {
        SetText(kDelayEdit, DecimalGbkText(kMaxTimingDelay));
    }
}

void CConfigPollCMD::RefreshSample() {
    PollReportParts parts;
    parts.deviceId = Checked(kDeviceIdBox);
    parts.firmwareVersion = Checked(kFirmwareBox);
    parts.timeStamp = Checked(kTimeStampBox);
    const std::string sample = ExampleString(
        ComboIndex(kReportFormatList), ReadDecimalText(Text(kReportCountEdit).Bytes()), parts);
    ui_->labelSample->setText(QString::fromStdString(sample));
}

void CConfigPollCMD::OnWritePage() {
    SendPrepared(PreparePageWrite(form_), message_);
}

// After a successful store the baseline moves to the present fields, so the next store compares
// against what is now in the record. On a refusal the old baseline stays and the edits still count
// as changes.
bool CConfigPollCMD::StoreShownEdits() {
    if (RefuseFault(form_.StoreEdits(shownFields_))) {
        return false;
    }
    shownFields_ = form_.Fields();
    return true;
}

void CConfigPollCMD::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadPollCommand, 0);
    }
}

void CConfigPollCMD::LoadProfile(const CConfigProfile& profile) {
    if (!form_.Attached()) {
        return;
    }
    // Record() is dereferenced here, hence the check for an attached record above.
    LoadPollCommandEntries(profile, *form_.Record());
    // Refills the controls from the record, so typing that was not stored gives way to the loaded
    // values.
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
    // The event is passed on rather than consumed, so the fields still carry out their own focus
    // handling.
    return ConfigPage::eventFilter(watched, event);
}

} // namespace kelsun
