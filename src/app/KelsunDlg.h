#pragma once

#include "app/CommandSender.h"
#include "app/ConfigFileCommands.h"
#include "app/DeviceCommands.h"
#include "app/DeviceLine.h"
#include "app/GuiWaiter.h"
#include "app/LaunchOptions.h"
#include "app/LogPanel.h"
#include "app/PortHotPlug.h"
#include "app/PortPanel.h"
#include "app/PortReconnect.h"
#include "app/ToolWindows.h"
#include "app/WindowPages.h"
#include "app/WindowServices.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "models/DeviceType.h"
#include "pages/WidgetControls.h"
#include "view/ConfigFields.h"
#include "view/PageRequests.h"
#include "view/TabHost.h"

#include <QDialog>
#include <QHash>

#include <memory>

namespace Ui {
class KelsunDlg;
}

namespace kelsun {

class Prompt;
struct StartupProfile;

// The main window (dialog template 149). It composes the parts of the window and wires them: the
// nine pages, the traffic log, the port with its hot-plug notices and reconnection, manual and
// timed sending, the device commands and the configuration-file commands, and the tool windows;
// it holds the start-up profile for its life (the device commands own the device's state). Its
// controls are found by their template ids (Control), as tests and helpers do.
class CKelsunDlg : public QDialog, private PageRequests {
    Q_OBJECT

public:
    // Builds the window and runs its initialisation; the port is closed.
    CKelsunDlg(WindowServices services, LaunchOptions options, QWidget* parent = nullptr);
    ~CKelsunDlg() override;

    // The window's own control with the template id (not a page's), or nullptr.
    QWidget* Control(int controlId) const;
    ConfigPage& Page(int pageIndex) const { return pages_.Page(pageIndex); }
    const TabHost& Tabs() const { return tabHost_; }
    DeviceType IdentifiedType() const { return commands_.State().deviceType; }
    const DeviceConfig& Record() const { return commands_.State().record; }
    TrafficLog& Log() { return log_.Log(); }
    bool PortOpen() const { return ports_.IsOpen(); }
    // Whether timed sending's timer (id 1) runs, and its period.
    bool SendTimerActive() const { return sender_.TimerActive(); }
    int SendTimerPeriod() const { return sender_.TimerPeriod(); }

    // The parts of the window.
    LogPanel& LogArea() { return log_; }
    PortPanel& PortArea() { return ports_; }
    PortReconnect& Reconnection() { return reconnect_; }
    DeviceCommands& Commands() { return commands_; }
    ConfigFileCommands& ConfigFiles() { return configFiles_; }

protected:
    // Esc does not close the window (a dialog's default): closing would drop the port, the log
    // and every unwritten page edit without a question. The title bar's close button does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up, in this order.
    void OnInitDialog();
    // Attaches and fills the pages, loading "default.ini" into them, and logs the opening lines
    // and `startupStatus`; returns what the profile leaves for the window (the Tools button).
    StartupProfile CreatePages(std::string startupStatus);
    // The program's folder, where "cmdlist.txt" and "default.ini" are looked for.
    QString ProgramFolder() const;
    // Where "default.ini" is looked for, in order.
    QStringList ProfileFolders() const;
    // The About box, telling which default.ini was read (`profileFile`, empty for none).
    void AttachAbout(const QString& profileFile);
    void ConnectParts();

    void UpdatePageTabs();
    // Runs what was held back while the line was busy, then tells the tool windows it is free.
    void RunDeferred();

    // Page requests.
    void WritePage(PageWriteCode code) override;
    void PageSelection(PageSelectionKind kind) override;
    void WritePrepared(int pageIndex, const PageWrite& write) override;
    void ReadPage(PageReadCode code, int itemIndex) override;

    // Pages first: destroyed last, after everything that reaches them.
    WindowPages pages_;

    WindowServices services_;
    Prompt& prompt_;
    LaunchOptions options_;
    std::unique_ptr<Ui::KelsunDlg> ui_;
    QHash<int, QWidget*> controls_;
    TabHost tabHost_;

    // The start-up profile, for the window's life.
    CConfigProfile profile_{ProfileSections()};

    // The log and the waiter outlive the port's receive thread, which reaches both.
    LogPanel log_;
    GuiWaiter waiter_;
    PortPanel ports_;

    // The device operations behind the buttons and the page requests; they reach the window's
    // own controls through `panel_`.
    WidgetControls panel_;
    DeviceCommands commands_;
    ConfigFileCommands configFiles_;
    bool closeAfterOperation_ = false;

    DeviceLine line_;
    CommandSender sender_;
    PortHotPlug hotPlug_;
    PortReconnect reconnect_;
    ToolWindows tools_;
};

} // namespace kelsun
