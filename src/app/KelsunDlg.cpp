/*
 * Builds the main window and joins its parts. The constructor creates the controls, hands them to
 * the parts, connects the signals and then fills the pages and starts receiving. From then on
 * buttons and page requests go to the device commands, which run one operation at a time while the
 * window still processes events. Work that arrives meanwhile is held back, and RunDeferred takes
 * it up when a wait or an operation ends.
 */
#include "app/KelsunDlg.h"

#include "app/AboutBox.h"
#include "app/AppIcon.h"
#include "app/Prompt.h"
#include "app/WindowSettings.h"
#include "monitor/CommandList.h"
#include "pages/DialogUnits.h"
#include "pages/StartupProfile.h"
#include "pages/TemplateControls.h"
#include "pages/Utf8Text.h"
#include "ui_KelsunDlg.h"
#include "view/TabSelectionsFromPages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

namespace kelsun {

namespace {

// Called from the initialiser list, because the parts built after ui_ take references to the
// controls created here.
std::unique_ptr<Ui::KelsunDlg> SetUpUi(QDialog* dialog) {
    auto ui = std::make_unique<Ui::KelsunDlg>();
    ui->setupUi(dialog);
    ApplyDialogTemplate(dialog);
    return ui;
}

// The order of the braces is the order of the fields in PortControls; several are combo boxes, so
// a swap could still compile.
PortControls PortControlsOf(Ui::KelsunDlg& ui) {
    return {*ui.comboPort,   *ui.comboBaud,      *ui.comboDataBits, *ui.comboStopBits,
            *ui.comboParity, *ui.buttonOpenPort, *ui.labelStatus,   *ui.labelStatusIndicator};
}

SendControls SendControlsOf(Ui::KelsunDlg& ui) {
    return {*ui.comboCommand, *ui.buttonSend, *ui.checkTimedSend, *ui.editPeriod};
}

} // namespace

// Members are built in the order the class declares them, not the order written here. The
// callbacks given to commands_ name configFiles_, which is built after it, so they must not be
// called before construction is over. The services must carry a prompt, as it is dereferenced at
// once.
CKelsunDlg::CKelsunDlg(WindowServices services, LaunchOptions options, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), prompt_(*services_.prompt),
      options_(std::move(options)), ui_(SetUpUi(this)), tabHost_(ui_->tabPages),
      log_(*this, *ui_->editLog, prompt_, services_.logFileChooser, services_.clock),
      ports_(PortControlsOf(*ui_), prompt_, log_, services_.portEnumerator, options_.extraPorts),
      panel_([this](int controlId) { return Control(controlId); }, *this),
      commands_(DeviceCommandsContext{
          *this, pages_.ForCommands(), tabHost_, panel_, prompt_, log_.Log(), waiter_,
          [this] { return ports_.Link(); }, [this] { return ports_.IsOpen(); },
          [this] { UpdatePageTabs(); }, [this] { log_.Refresh(); },
          [this](DeviceSession& session) { return configFiles_.BeforeWriteAll(session); },
          [this](DeviceSession& session) { return configFiles_.AfterWriteAll(session); },
          [this] {
              // Both calls are queued, so they run from the event loop and not inside the
              // operation that is ending. RunDeferred is posted first and therefore comes before
              // the close.
              QMetaObject::invokeMethod(this, &CKelsunDlg::RunDeferred, Qt::QueuedConnection);
              if (closeAfterOperation_) {
                  closeAfterOperation_ = false;
                  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
              }
          }}),
      configFiles_(ConfigFileContext{
          *this, commands_, commands_.State().record, commands_.State().deviceType, prompt_,
          log_.Log(), [this] { log_.Refresh(); }, [this] { return ports_.IsOpen(); }}),
      line_(ports_, waiter_, commands_, log_), sender_(SendControlsOf(*ui_), line_, log_),
      hotPlug_(ports_, line_),
      reconnect_(ports_, line_, services_.settingsFile, {ui_->comboPort, ui_->buttonOpenPort}),
      tools_(*this, line_, ports_, profile_, commands_.State().record, prompt_,
             services_.settingsFile) {
    // The customize hint switches off the default title bar buttons, leaving just those listed:
    // minimise and close, but no maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Control answers nullptr until this map is filled, so it comes before the start-up steps. The
    // signals are connected before them too, so that none raised while the pages fill is lost.
    controls_ = TemplateControls(*this);
    ConnectParts();
    OnInitDialog();
}

CKelsunDlg::~CKelsunDlg() {
    // The receive thread first (with the channel that runs it): it must not touch the window once
    // destruction begins.
    ports_.StopReceiving();
}

QWidget* CKelsunDlg::Control(int controlId) const {
    return controls_.value(controlId, nullptr);
}

void CKelsunDlg::OnInitDialog() {
    setWindowIcon(AppIcon());
    commands_.State().record.SetCOM_NO(0);
    commands_.State().record.SetWorkMode(0);
    ui_->checkRestartAfterWrite->setChecked(true);
    ports_.Init();
    // The command list is loaded first, as the argument of the call, but what it has to report is
    // logged by CreatePages, below the opening lines.
    const StartupProfile loaded = CreatePages(
        sender_.LoadCommandList(QDir(ProgramFolder()).filePath(FromUtf8(kCommandListFileName))));
    if (loaded.showTools) {
        ui_->buttonTools->show();
    }
    AttachAbout(loaded.file);
    if (services_.watchHotPlug) {
        hotPlug_.Start(*this);
    }
    // This callback runs on the receive thread after each chunk, so it must not touch widgets
    // itself. It asks for a log refresh and wakes a waiting operation, and it comes last, when all
    // it reaches is ready.
    ports_.StartReceiving(log_.Log(), waiter_, [this] {
        log_.RequestRefresh();
        waiter_.Wake();
    });
}

StartupProfile CKelsunDlg::CreatePages(std::string startupStatus) {
    pages_.Attach(*this, *ui_->tabPages, prompt_, commands_.State().record);
    // A device type is needed before any device has answered, since the tabs are chosen by it.
    // They are worked out again after the profile has loaded, because they depend on the pages'
    // selections as well.
    commands_.State().deviceType = DeviceType::Kt320;
    commands_.SelectPort(0);
    tabHost_.CreateTabs();
    // The list pages hold the record before the profile fills its lists through them.
    StartupProfile startup =
        LoadStartupProfile(profile_, pages_.ByIndex(), *this, ProfileFolders());
    UpdatePageTabs();
    log_.Line("\"读设备配置\" -> 读取设备当前配置数据!\r\n");
    log_.Line("\"写设备配置\" -> 把当前配置数据写入设备!\r\n\r\n");
    // What start-up left out (of the command list, the profile) below the two lines.
    for (const std::string* status : {&startupStatus, &startup.status}) {
        if (!status->empty()) {
            log_.Status(*status);
        }
    }
    return startup;
}

QString CKelsunDlg::ProgramFolder() const {
    return services_.programDir.empty() ? QCoreApplication::applicationDirPath()
                                        : QString::fromStdString(services_.programDir);
}

QStringList CKelsunDlg::ProfileFolders() const {
    return StartupProfileFolders(ProgramFolder(), services_.userAndSystemProfiles);
}

void CKelsunDlg::AttachAbout(const QString& profileFile) {
    // The facts are gathered when the callback runs, not here. The path is captured by value, as
    // the caller's string is gone by then.
    AttachAboutBox(*this, [this, profileFile] {
        return AboutFacts{
            profileFile,
            ProfileFolders(),
            WindowSettings(services_.settingsFile)->fileName(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        };
    });
}

void CKelsunDlg::ConnectParts() {
    connect(ui_->tabPages, &PageTabControl::TabChosen, this,
            [this](int position) { tabHost_.ChooseTab(position); });
    // Queued because WaitEnded is emitted from inside the wait, with the operation that waited
    // still on the call stack.
    connect(&waiter_, &GuiWaiter::WaitEnded, this, &CKelsunDlg::RunDeferred, Qt::QueuedConnection);
    connect(&ports_, &PortPanel::Opened, this, [this] { commands_.ConnectDevice(); });
    // A reconnected port takes the same path as one opened by hand: the device is connected anew.
    connect(&reconnect_, &PortReconnect::Reconnected, this, [this] { commands_.ConnectDevice(); });
    connect(&ports_, &PortPanel::Closed, &tools_, &ToolWindows::OnPortClosed);
    connect(ui_->buttonClearLog, &QPushButton::clicked, &log_, &LogPanel::Clear);
    connect(ui_->buttonRefresh, &QPushButton::clicked, this,
            [this] { commands_.RefreshReadings(); });
    connect(ui_->buttonWatch, &QPushButton::clicked, &tools_, &ToolWindows::OpenWatch);
    connect(ui_->buttonFindDevice, &QPushButton::clicked, this, [this] { commands_.FindDevice(); });
    // Comes before the next line, which takes the button's menu to add the production line entry
    // to it.
    configFiles_.AttachTo(*ui_->buttonConfigFile);
    QMenu* fileMenu = ui_->buttonConfigFile->menu();
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("产线模式…"), &tools_, &ToolWindows::OpenLine);
    connect(ui_->buttonReadConfig, &QPushButton::clicked, this, [this] { commands_.ReadAll(); });
    connect(ui_->buttonWriteConfig, &QPushButton::clicked, this, [this] { commands_.WriteAll(); });
    connect(ui_->buttonFactoryReset, &QPushButton::clicked, this,
            [this] { commands_.FactoryReset(); });
    connect(ui_->buttonRestart, &QPushButton::clicked, this, [this] { commands_.Restart(); });
    // clicked, and activated for the device port below, report only what the user does. When the
    // program sets these controls itself, no device command starts.
    connect(ui_->checkConfigMode, &QCheckBox::clicked, this,
            [this](bool checked) { commands_.ConfigModeClicked(checked); });
    connect(ui_->comboDevicePort, &QComboBox::activated, this,
            [this] { commands_.DevicePortChosen(); });
    connect(ui_->buttonTools, &QPushButton::clicked, &tools_, &ToolWindows::OpenTool);
}

void CKelsunDlg::UpdatePageTabs() {
    tabHost_.UpdatePageTabs(
        TabSelectionsFromPages(commands_.State().deviceType,
                               [this](int pageIndex) -> PageAccess& { return Page(pageIndex); }));
}

// May be called more often than there is work, since each ended wait and each ended operation
// posts it.
void CKelsunDlg::RunDeferred() {
    if (line_.Busy()) {
        return; // another wait or the operation goes on; its end brings us back
    }
    hotPlug_.TakeUpHeldBack();
    sender_.TakeUpHeldBack();
    // Asked again, because the work just taken up may have used the line: if a held-back send is
    // now waiting for its reply, the tool windows are not told that the line is free.
    if (!line_.Busy()) {
        tools_.OnLineFree();
    }
}

void CKelsunDlg::keyPressEvent(QKeyEvent* event) {
    // Accepted without reaching QDialog, whose own handling would reject the dialog and so close
    // it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKelsunDlg::closeEvent(QCloseEvent* event) {
    if (commands_.Running()) {
        // The operation ends at its next wait; the window closes once it has.
        commands_.RequestStop();
        closeAfterOperation_ = true;
        event->ignore();
        return;
    }
    tools_.CloseTools();
    QDialog::closeEvent(event);
}

void CKelsunDlg::WritePage(PageWriteCode code) {
    commands_.WritePage(code);
}

// A changed work mode is the device commands' concern, while a changed tab set only needs the tabs
// worked out again. Other kinds are ignored.
void CKelsunDlg::PageSelection(PageSelectionKind kind) {
    if (kind == kSelectionWorkMode) {
        commands_.WorkModeChanged();
    } else if (kind == kSelectionTabSet) {
        UpdatePageTabs();
    }
}

void CKelsunDlg::WritePrepared(int pageIndex, const PageWrite& write) {
    commands_.WritePrepared(pageIndex, write);
}

void CKelsunDlg::ReadPage(PageReadCode code, int itemIndex) {
    commands_.ReadPage(code, itemIndex);
}

} // namespace kelsun
