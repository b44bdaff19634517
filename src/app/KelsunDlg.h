#pragma once

#include "app/LaunchOptions.h"
#include "app/TabHost.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigJSONTemplate.h"
#include "pages/ConfigJson.h"
#include "pages/ConfigKT310.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigPollCMD.h"
#include "pages/ConfigTransMode.h"
#include "pages/PageRequests.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class KelsunDlg;
}

namespace kelsun {

class Prompt;

// The main window (dialog template 149). It owns every long-lived object: the nine pages, the port
// session, the traffic log, the device record and the profile, and it runs the device commands.
// Its controls are found by their template ids (Control), as tests and helpers do.
class CKelsunDlg : public QDialog, private PageRequests {
    Q_OBJECT

public:
    // Builds the window and runs its initialisation (OnInitDialog); the port is closed.
    CKelsunDlg(Prompt& prompt, LaunchOptions options, QWidget* parent = nullptr);
    ~CKelsunDlg() override;

    // The window's own control with the template id (not a page's), or nullptr.
    QWidget* Control(int controlId) const;
    ConfigPage& Page(int pageIndex) const;
    const TabHost& Tabs() const { return tabHost_; }
    std::uint8_t DeviceType() const { return deviceType_; }

    // Recomputes the tab set from the pages' current selections and the device type.
    void UpdatePageTabs();

private:
    void OnInitDialog();
    void CreatePages();
    void LoadProfile();
    void ShowToolButtonIfEnabled(int toolButton);
    void ConnectCommands();

    void LogLine(const QString& text);

    // Device operations; they run on the GUI thread to completion.
    bool ConnectDevice();
    void RefreshReadings();
    void FindDevice();
    void ReadAll();
    void WriteAll();
    void FactoryReset();
    void ApplyWorkModeChange();
    void SelectPort(int index);
    void OpenToolWindow();

    // Page requests.
    void WritePage(PageWriteCode code) override;
    void PageSelection(PageSelectionKind kind, int index) override;
    void WritePollCommand(std::span<const std::uint8_t> image) override;
    void WriteJsonTemplate(std::span<const std::uint8_t> image) override;
    void WriteDeviceJson(std::span<const std::uint8_t> image) override;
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

    Prompt& prompt_;
    LaunchOptions options_;
    std::unique_ptr<Ui::KelsunDlg> ui_;
    QHash<int, QWidget*> controls_;
    TabHost tabHost_;
    std::uint8_t deviceType_ = 0;
};

} // namespace kelsun
