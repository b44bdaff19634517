#include "app/KelsunDlg.h"

#include "app/AppIcon.h"
#include "app/Prompt.h"
#include "pages/DialogUnits.h"
#include "ui_KelsunDlg.h"

#include <QGroupBox>

namespace kelsun {

namespace {

// The profile value of "ToolButton" that shows the Tools button.
constexpr int kToolButtonEnabled = 3962;
// The product code that pages and tabs assume until a device is identified (KT320 gateway).
constexpr std::uint8_t kDeviceTypeKt320 = 0xC2;

std::unique_ptr<Ui::KelsunDlg> SetUpUi(QDialog* dialog) {
    auto ui = std::make_unique<Ui::KelsunDlg>();
    ui->setupUi(dialog);
    ApplyDialogTemplate(dialog);
    return ui;
}

} // namespace

CKelsunDlg::CKelsunDlg(Prompt& prompt, LaunchOptions options, QWidget* parent)
    : QDialog(parent), prompt_(prompt), options_(std::move(options)), ui_(SetUpUi(this)),
      tabHost_(ui_->tabPages) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (id.isValid() && id.toInt() >= 0) {
            controls_.insert(id.toInt(), widget);
        }
    }
    ConnectCommands();
    OnInitDialog();
}

CKelsunDlg::~CKelsunDlg() = default;

QWidget* CKelsunDlg::Control(int controlId) const {
    return controls_.value(controlId, nullptr);
}

ConfigPage& CKelsunDlg::Page(int pageIndex) const {
    return *pageTable_.at(static_cast<std::size_t>(pageIndex));
}

void CKelsunDlg::OnInitDialog() {
    setWindowIcon(AppIcon());
    ui_->editPeriod->setText(QStringLiteral("6000"));
    ui_->checkRestartAfterWrite->setChecked(true);
    CreatePages();
}

void CKelsunDlg::CreatePages() {
    // Page windows in page-index order (the members were constructed in member order).
    const std::array<ConfigPage*, kPageCount> byIndex = {
        &basicPage_, &networkPage_,      &mqttPage_,  &transModePage_,     &pollCmdPage_,
        &jsonPage_,  &jsonTemplatePage_, &kt310Page_, &kt310ThresholdPage_};
    for (ConfigPage* page : byIndex) {
        page->SetRequests(this);
        ui_->tabPages->AddPage(page->PageIndex(), page);
    }
    deviceType_ = kDeviceTypeKt320;
    pageTable_ = byIndex;
    SelectPort(0);
    tabHost_.CreateTabs();
    LoadProfile();
    LogLine(QStringLiteral("\"读设备配置\" -> 读取设备当前配置数据!\r\n"));
    LogLine(QStringLiteral("\"写设备配置\" -> 把当前配置数据写入设备!\r\n\r\n"));
}

void CKelsunDlg::LoadProfile() {
    UpdatePageTabs();
}

void CKelsunDlg::ShowToolButtonIfEnabled(int toolButton) {
    if (toolButton == kToolButtonEnabled) {
        ui_->buttonTools->show();
    }
}

void CKelsunDlg::UpdatePageTabs() {
    TabSelections selections;
    selections.deviceType = deviceType_;
    selections.workMode = Page(kPageBasic).ComboIndex(1098);
    selections.networkProtocol = Page(kPageNetwork).ComboIndex(1046);
    selections.heartbeatResponse = Page(kPageNetwork).ComboIndex(1078);
    selections.transDownstream = Page(kPageTransMode).ComboIndex(1042);
    selections.pollReportFormat = Page(kPagePollCmd).ComboIndex(1111);
    selections.pollDownstream = Page(kPagePollCmd).ComboIndex(1113);
    tabHost_.UpdatePageTabs(selections);
}

void CKelsunDlg::ConnectCommands() {
    connect(ui_->tabPages, &PageTabControl::TabChosen, this,
            [this](int position) { tabHost_.ChooseTab(position); });
    connect(ui_->buttonRefresh, &QPushButton::clicked, this, &CKelsunDlg::RefreshReadings);
    connect(ui_->buttonFindDevice, &QPushButton::clicked, this, &CKelsunDlg::FindDevice);
    connect(ui_->buttonReadConfig, &QPushButton::clicked, this, &CKelsunDlg::ReadAll);
    connect(ui_->buttonWriteConfig, &QPushButton::clicked, this, &CKelsunDlg::WriteAll);
    connect(ui_->buttonFactoryReset, &QPushButton::clicked, this, &CKelsunDlg::FactoryReset);
    connect(ui_->buttonTools, &QPushButton::clicked, this, &CKelsunDlg::OpenToolWindow);
}

void CKelsunDlg::LogLine(const QString& text) {
    ui_->editLog->moveCursor(QTextCursor::End);
    ui_->editLog->insertPlainText(QStringLiteral("\r\n") + text);
}

void CKelsunDlg::SelectPort(int index) {
    if (index >= 0 && index <= 2) {
        ui_->comboDevicePort->setCurrentIndex(index);
    }
}

void CKelsunDlg::PageSelection(PageSelectionKind kind, int /*index*/) {
    if (kind == kSelectionWorkMode) {
        ApplyWorkModeChange();
    } else if (kind == kSelectionTabSet) {
        UpdatePageTabs();
    }
}

} // namespace kelsun
