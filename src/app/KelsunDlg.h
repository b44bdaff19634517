#pragma once

#include "app/ConfigFileCommands.h"
#include "app/DeviceCommands.h"
#include "app/GuiWaiter.h"
#include "app/LaunchOptions.h"
#include "app/LogFileWriter.h"
#include "app/LogView.h"
#include "app/WindowServices.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "link/DeviceChannel.h"
#include "models/DeviceType.h"
#include "monitor/TrafficLog.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigJSONTemplate.h"
#include "pages/ConfigJson.h"
#include "pages/ConfigKT310.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigPollCMD.h"
#include "pages/ConfigTransMode.h"
#include "pages/StartupProfile.h"
#include "pages/WidgetControls.h"
#include "serial/ComboBoxOptions.h"
#include "serial/PortList.h"
#include "serial/SystemSerial.h"
#include "view/PageRequests.h"
#include "view/TabHost.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QMenu;
class QProgressDialog;
class QSettings;

namespace Ui {
class KelsunDlg;
}

namespace kelsun {

class CLineWindow;
class CWatchDialog;
class LogFileChooser;
class Prompt;
class SerialStatus;
class PortChangeWatch;

// The main window (dialog template 149). It owns every long-lived object: the nine pages, the port
// session, the traffic log, the profile and the device commands (which own the device's state).
// Its controls are found by their template ids (Control), as tests and helpers do.
class CKelsunDlg : public QDialog, private PageRequests {
    Q_OBJECT

public:
    // Builds the window and runs its initialisation (OnInitDialog); the port is closed.
    CKelsunDlg(WindowServices services, LaunchOptions options, QWidget* parent = nullptr);
    ~CKelsunDlg() override;

    // The window's own control with the template id (not a page's), or nullptr.
    QWidget* Control(int controlId) const;
    ConfigPage& Page(int pageIndex) const;
    const TabHost& Tabs() const { return tabHost_; }
    DeviceType IdentifiedType() const { return commands_.State().deviceType; }
    TrafficLog& Log() { return trafficLog_; }
    const DeviceConfig& Record() const { return commands_.State().record; }
    DeviceCommands& Commands() { return commands_; }
    ConfigFileCommands& ConfigFiles() { return configFiles_; }
    // Whether timed sending's timer (id 1) runs, and its period.
    bool SendTimerActive() const { return sendTimer_.isActive(); }
    int SendTimerPeriod() const { return sendTimer_.interval(); }

    // Recomputes the tab set from the pages' current selections and the device type.
    void UpdatePageTabs();

    // PortOpen: a port is open.
    bool PortOpen() const;
    // Serial ports that came or went (the system's notices; tests hand in their own).
    void OnPortEvents(const std::vector<PortEvent>& events);

    // The log control's context menu as the right mouse button opens it (owned by the caller).
    std::unique_ptr<QMenu> CreateLogMenu();
    // Saves the whole log to a file the user chooses (the menu's 保存日志…, Ctrl+S in the log).
    void SaveLog();
    const LogFileWriter& LogWriter() const { return logWriter_; }
    // The port area's context menu (the switch of automatic reconnection).
    std::unique_ptr<QMenu> CreatePortMenu();

signals:
    // No transaction waits and no device operation runs any more: what was held back may go on
    // (the tool windows' loop ticks).
    void DeviceFree();
    // The port was closed by the technician, or lost (`lost`: the adapter went away).
    void PortClosed(bool lost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc does not close the window (a dialog's default): closing would drop the port, the log
    // and every unwritten page edit without a question. The title bar's close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Start-up, in this order.
    void OnInitDialog();
    void InitPortControls();
    // Creates the pages, attaches the record to the list pages and loads "default.ini" into
    // them; returns what the profile leaves for the window (the Tools button).
    StartupProfile CreatePages();
    // The program's folder, where "cmdlist.txt" and "default.ini" are looked for.
    QString ProgramFolder() const;
    QString ProgramFile(const QString& name) const;
    // Where "default.ini" is looked for, in order (KelsunDlgAbout.cpp).
    QStringList ProfileFolders() const;
    // The About box, telling which default.ini was read (`profileFile`, empty for none).
    void AttachAbout(const QString& profileFile);
    void ConnectCommands();

    // Traffic log.
    void LogStatus(std::string_view text);
    void LogLine(std::string_view text);
    void RefreshLog() { logView_.Refresh(); }
    void ClearLog();
    void SetUpLogControl();
    // Takes Ctrl+S of the log control; true when the event was the log's.
    bool FilterLogKeys(QEvent* event);
    void SetFrameAnnotations(bool on);
    void OnLogSaved(const QString& path, const QString& error, bool cancelled);

    // The PC's serial port.
    void FillPortList();
    ComboBoxOptions ReadComboBoxOptions() const;
    void TogglePort();
    void SetPortState(bool open);
    void ShowPortStatus(const ComboBoxOptions& options);
    void ReopenPort();
    void ShowSerialFailure(const SerialStatus& status);
    void WatchPortChanges();
    void OnPortChangesPending();
    void StartReceiveThread();
    // Runs what was held back while a device operation waited.
    void RunDeferred();
    // A transaction waits or a device operation runs: nothing else may talk to the device.
    bool DeviceBusy() const { return waiter_.Waiting() || commands_.Running(); }

    // Manual and timed sending.
    void LoadCommandList();
    void SendCommand();
    void SendHexCommand();
    void OnTimedSendClicked();
    void OnPeriodChanged();
    void OnPeriodKillFocus();
    void OnSendTimer();
    int SendAndWait(std::span<const std::uint8_t> frame, int settleMs);

    // The receive thread found the open port gone (an unplugged adapter, a hang-up).
    void OnPortLost();
    // Automatic reconnection of a lost port.
    std::unique_ptr<QSettings> Settings() const;
    void SetUpReconnect();
    void SetAutoReconnect(bool on);
    void RememberLostPort();
    void ForgetLostPort();
    void TryReconnect();
    // Tools button: a new tool window, owned by this one.
    void OpenToolWindow();
    // The readings chart ("监测"): one per window, made at its first opening.
    void OpenWatchWindow();
    // The production line ("产线模式" in the 配置文件 menu): one per window, made at its first
    // opening.
    void AttachLineWindow();
    void OpenLineWindow();
    // Raw bytes for a tool window: sent and logged as a manual send is; the reply, empty when
    // nothing came. With no port open it logs the refusal and sends nothing; while another
    // transaction or operation runs it sends nothing (transactions never nest).
    std::vector<std::uint8_t> SendBytes(std::span<const std::uint8_t> frame);
    void closeEvent(QCloseEvent* event) override;

    // Page requests.
    void WritePage(PageWriteCode code) override;
    void PageSelection(PageSelectionKind kind) override;
    void WritePrepared(int pageIndex, const PageWrite& write) override;
    void ReadPage(PageReadCode code, int itemIndex) override;

    // Pages first, in the order of construction; destroyed in reverse after the window's own
    // threads and notices have stopped.
    CConfigBasic basicPage_;
    CConfigNetwork networkPage_;
    CConfigMQTT mqttPage_;
    CConfigPollCMD pollCmdPage_;
    CConfigJson jsonPage_;
    CConfigJSONTemplate jsonTemplatePage_;
    CConfigTransMode transModePage_;
    CConfigKT310 kt310Page_;
    CConfigKT310Threshold kt310ThresholdPage_;
    std::array<ConfigPage*, kPageCount> pageTable_{};

    WindowServices services_;
    Prompt& prompt_;
    LaunchOptions options_;
    std::unique_ptr<Ui::KelsunDlg> ui_;
    QHash<int, QWidget*> controls_;
    TabHost tabHost_;

    // The start-up profile, for the window's life.
    CConfigProfile profile_;

    TrafficLog trafficLog_;
    LogView logView_;
    std::unique_ptr<LogFileChooser> ownLogChooser_;
    LogFileChooser& logChooser_;
    LogFileWriter logWriter_;
    QProgressDialog* saveProgress_ = nullptr; // while a save runs
    QTimer sendTimer_;                        // timed sending, the window's timer id 1
    bool sendTickDeferred_ = false;
    // Status lines of start-up (what the command list or the profile left out), logged after the
    // two opening lines.
    std::vector<std::string> startupStatus_;

    // Serial port: the port list and its hot-plug notices; the channel to the device (port,
    // session, receive thread, reply collector, transactions), started last by OnInitDialog and
    // stopped first by the destructor.
    std::unique_ptr<PortEnumerator> systemPorts_;
    PortList portList_;
    std::unique_ptr<PortChangeWatch> portWatch_;
    // Identity of the port opened last, and of the lost one waited for (empty: none).
    std::string openedIdentity_;
    std::string lostIdentity_;
    bool autoReconnect_ = true;
    QTimer reconnectTimer_;
    GuiWaiter waiter_;
    std::unique_ptr<SerialPort> serialPort_ = MakeSystemSerialPort();
    std::unique_ptr<DeviceChannel> channel_;

    // The device operations behind the buttons and the page requests; they reach the window's
    // own controls through `panel_`.
    WidgetControls panel_;
    DeviceCommands commands_;
    ConfigFileCommands configFiles_;
    bool closeAfterOperation_ = false;
    CWatchDialog* watchWindow_ = nullptr; // a child, once opened
    CLineWindow* lineWindow_ = nullptr;   // a child, once opened
};

} // namespace kelsun
