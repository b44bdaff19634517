#include "app/KelsunDlg.h"

#include "app/AppIcon.h"
#include "app/LogFileChooser.h"
#include "app/PortChangeWatch.h"
#include "app/Prompt.h"
#include "pages/DialogUnits.h"
#include "pages/PageMessage.h"
#include "pages/StartupProfile.h"
#include "pages/TemplateControls.h"
#include "pages/TypedTextFilter.h"
#include "serial/SystemSerial.h"
#include "ui_KelsunDlg.h"
#include "view/TabSelectionsFromPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

namespace kelsun {

namespace {

// The product code that pages and tabs assume until a device is identified (KT320 gateway).

std::unique_ptr<PortEnumerator> SystemPortsUnless(PortEnumerator* given) {
    return given != nullptr ? nullptr : MakeSystemPortEnumerator();
}

std::unique_ptr<LogFileChooser> LogChooserUnless(LogFileChooser* given) {
    return given != nullptr ? nullptr : std::make_unique<DialogLogFileChooser>();
}

std::unique_ptr<Ui::KelsunDlg> SetUpUi(QDialog* dialog) {
    auto ui = std::make_unique<Ui::KelsunDlg>();
    ui->setupUi(dialog);
    ApplyDialogTemplate(dialog);
    return ui;
}

} // namespace

CKelsunDlg::CKelsunDlg(WindowServices services, LaunchOptions options, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), prompt_(*services_.prompt),
      options_(std::move(options)), ui_(SetUpUi(this)), tabHost_(ui_->tabPages),
      trafficLog_(services_.clock), logView_(trafficLog_, *ui_->editLog),
      ownLogChooser_(LogChooserUnless(services_.logFileChooser)),
      logChooser_(services_.logFileChooser != nullptr ? *services_.logFileChooser
                                                      : *ownLogChooser_),
      systemPorts_(SystemPortsUnless(services_.portEnumerator)),
      portList_(services_.portEnumerator != nullptr ? *services_.portEnumerator : *systemPorts_,
                options_.extraPorts),
      panel_([this](int controlId) { return Control(controlId); }, *this),
      commands_(DeviceCommandsContext{
          *this,
          DevicePages{{&basicPage_, &networkPage_, &mqttPage_, &transModePage_, &pollCmdPage_,
                       &jsonPage_, &jsonTemplatePage_, &kt310Page_, &kt310ThresholdPage_},
                      pollCmdPage_,
                      jsonPage_,
                      jsonTemplatePage_,
                      kt310Page_,
                      kt310ThresholdPage_},
          tabHost_, panel_, prompt_, trafficLog_, waiter_,
          [this]() -> DeviceLink* { return channel_ ? &channel_->Link() : nullptr; },
          [this] { return PortOpen(); }, [this] { UpdatePageTabs(); }, [this] { RefreshLog(); },
          [this](DeviceSession& session) { return configFiles_.BeforeWriteAll(session); },
          [this](DeviceSession& session) { return configFiles_.AfterWriteAll(session); },
          [this] {
              QMetaObject::invokeMethod(this, &CKelsunDlg::RunDeferred, Qt::QueuedConnection);
              if (closeAfterOperation_) {
                  closeAfterOperation_ = false;
                  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
              }
          }}),
      configFiles_(ConfigFileContext{*this, commands_, commands_.State().record,
                                     commands_.State().deviceType, prompt_, trafficLog_,
                                     [this] { RefreshLog(); }, [this] { return PortOpen(); }}) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    controls_ = TemplateControls(*this);
    // Digits only, typed or pasted; the filter is the edit's child.
    new TypedTextFilter(*ui_->editPeriod, &TypedTextFilter::IsDigit);
    SetUpLogControl();
    SetUpReconnect();
    ConnectCommands();
    OnInitDialog();
}

CKelsunDlg::~CKelsunDlg() {
    // The receive thread first (with the channel that runs it): it must not touch the window once
    // destruction begins.
    channel_.reset();
    portWatch_.reset();
}

QWidget* CKelsunDlg::Control(int controlId) const {
    return controls_.value(controlId, nullptr);
}

ConfigPage& CKelsunDlg::Page(int pageIndex) const {
    return *pageTable_.at(static_cast<std::size_t>(pageIndex));
}

void CKelsunDlg::OnInitDialog() {
    setWindowIcon(AppIcon());
    ui_->editPeriod->setText(QStringLiteral("6000"));
    commands_.State().record.SetCOM_NO(0);
    commands_.State().record.SetWorkMode(0);
    ui_->checkRestartAfterWrite->setChecked(true);
    InitPortControls();
    ComboBoxOptions startup = DefaultPortSettings();
    startup.csPort = ui_->comboPort->currentText().toStdString();
    ShowPortStatus(startup);
    const StartupProfile loaded = CreatePages();
    if (loaded.showTools) {
        ui_->buttonTools->show();
    }
    AttachAbout(loaded.file);
    WatchPortChanges();
    StartReceiveThread();
}

StartupProfile CKelsunDlg::CreatePages() {
    // Page windows in page-index order (the members were constructed in member order).
    const std::array<ConfigPage*, kPageCount> byIndex = {
        &basicPage_, &networkPage_,      &mqttPage_,  &transModePage_,     &pollCmdPage_,
        &jsonPage_,  &jsonTemplatePage_, &kt310Page_, &kt310ThresholdPage_};
    for (ConfigPage* page : byIndex) {
        page->SetRequests(this);
        ui_->tabPages->AddPage(page->PageIndex(), page);
    }
    const PageMessage showMessage = [this](const QString& text, const QString& caption) {
        prompt_.Message(text, caption);
    };
    pollCmdPage_.SetMessage(showMessage);
    jsonPage_.SetMessage(showMessage);
    jsonTemplatePage_.SetMessage(showMessage);
    kt310Page_.SetMessage(showMessage);
    kt310ThresholdPage_.SetMessage(showMessage);
    commands_.State().deviceType = DeviceType::Kt320;
    pageTable_ = byIndex;
    for (int page : {kPagePollCmd, kPageJson, kPageJsonTemplate}) {
        Page(page).AttachRecord(commands_.State().record);
    }
    commands_.SelectPort(0);
    tabHost_.CreateTabs();
    // The list pages hold the record before the profile fills its lists through them.
    StartupProfile startup = LoadStartupProfile(profile_, pageTable_, *this, ProfileFolders());
    UpdatePageTabs();
    LogLine("\"读设备配置\" -> 读取设备当前配置数据!\r\n");
    LogLine("\"写设备配置\" -> 把当前配置数据写入设备!\r\n\r\n");
    // What start-up left out (of the command list, the profile) below the two lines.
    if (!startup.status.empty()) {
        startupStatus_.push_back(startup.status);
    }
    for (const std::string& status : startupStatus_) {
        LogStatus(status);
    }
    startupStatus_.clear();
    return startup;
}

QString CKelsunDlg::ProgramFolder() const {
    return services_.programDir.empty() ? QCoreApplication::applicationDirPath()
                                        : QString::fromStdString(services_.programDir);
}

QString CKelsunDlg::ProgramFile(const QString& name) const {
    return QDir(ProgramFolder()).filePath(name);
}

void CKelsunDlg::UpdatePageTabs() {
    tabHost_.UpdatePageTabs(
        TabSelectionsFromPages(commands_.State().deviceType,
                               [this](int pageIndex) -> PageAccess& { return Page(pageIndex); }));
}

void CKelsunDlg::ConnectCommands() {
    connect(ui_->tabPages, &PageTabControl::TabChosen, this,
            [this](int position) { tabHost_.ChooseTab(position); });
    connect(ui_->buttonSend, &QPushButton::clicked, this, &CKelsunDlg::SendCommand);
    connect(ui_->checkTimedSend, &QCheckBox::clicked, this, &CKelsunDlg::OnTimedSendClicked);
    connect(ui_->editPeriod, &QLineEdit::textChanged, this, &CKelsunDlg::OnPeriodChanged);
    ui_->editPeriod->installEventFilter(this);
    connect(&sendTimer_, &QTimer::timeout, this, &CKelsunDlg::OnSendTimer);
    connect(&waiter_, &GuiWaiter::WaitEnded, this, &CKelsunDlg::RunDeferred, Qt::QueuedConnection);
    connect(ui_->buttonOpenPort, &QPushButton::clicked, this, &CKelsunDlg::TogglePort);
    connect(ui_->comboPort, &QComboBox::activated, this, [this](int index) {
        portList_.Select(index);
        ReopenPort();
    });
    for (QComboBox* list :
         {ui_->comboBaud, ui_->comboDataBits, ui_->comboStopBits, ui_->comboParity}) {
        connect(list, &QComboBox::activated, this, &CKelsunDlg::ReopenPort);
    }
    connect(ui_->buttonClearLog, &QPushButton::clicked, this, &CKelsunDlg::ClearLog);
    connect(ui_->buttonRefresh, &QPushButton::clicked, this,
            [this] { commands_.RefreshReadings(); });
    connect(ui_->buttonWatch, &QPushButton::clicked, this, &CKelsunDlg::OpenWatchWindow);
    connect(ui_->buttonFindDevice, &QPushButton::clicked, this, [this] { commands_.FindDevice(); });
    configFiles_.AttachTo(*ui_->buttonConfigFile);
    AttachLineWindow();
    connect(ui_->buttonReadConfig, &QPushButton::clicked, this, [this] { commands_.ReadAll(); });
    connect(ui_->buttonWriteConfig, &QPushButton::clicked, this, [this] { commands_.WriteAll(); });
    connect(ui_->buttonFactoryReset, &QPushButton::clicked, this,
            [this] { commands_.FactoryReset(); });
    connect(ui_->buttonRestart, &QPushButton::clicked, this, [this] { commands_.Restart(); });
    connect(ui_->checkConfigMode, &QCheckBox::clicked, this,
            [this](bool checked) { commands_.ConfigModeClicked(checked); });
    connect(ui_->comboDevicePort, &QComboBox::activated, this,
            [this] { commands_.DevicePortChosen(); });
    connect(ui_->buttonTools, &QPushButton::clicked, this, &CKelsunDlg::OpenToolWindow);
}

bool CKelsunDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->editPeriod && event->type() == QEvent::FocusOut) {
        OnPeriodKillFocus();
    }
    if (watched == ui_->editLog && FilterLogKeys(event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CKelsunDlg::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKelsunDlg::LogStatus(std::string_view text) {
    trafficLog_.LogStatus(text);
    RefreshLog();
}

void CKelsunDlg::LogLine(std::string_view text) {
    trafficLog_.LogLine(text);
    RefreshLog();
}

void CKelsunDlg::ClearLog() {
    trafficLog_.ClearLog();
    RefreshLog();
}

void CKelsunDlg::PageSelection(PageSelectionKind kind) {
    if (kind == kSelectionWorkMode) {
        commands_.WorkModeChanged();
    } else if (kind == kSelectionTabSet) {
        UpdatePageTabs();
    }
}

} // namespace kelsun
