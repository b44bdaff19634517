#pragma once

#include "device/DeviceState.h"
#include "device/DeviceView.h"
#include "models/PageTable.h"
#include "view/PageRequests.h"

#include <QString>

#include <array>
#include <functional>
#include <stop_token>
#include <string_view>

class QWidget;

namespace kelsun {

class CConfigJSONTemplate;
class CConfigJson;
class CConfigKT310;
class CConfigKT310Threshold;
class CConfigPollCMD;
class ConfigPage;
class DeviceLink;
class GuiWaiter;
class Prompt;
class TabHost;
class TrafficLog;
struct DeviceSession;

// The pages as the device commands reach them: every page's controls, and the list and KT310
// pages' own actions.
struct DevicePages {
    std::array<ConfigPage*, kPageCount> byIndex;
    CConfigPollCMD& pollCmd;
    CConfigJson& json;
    CConfigJSONTemplate& jsonTemplate;
    CConfigKT310& kt310;
    CConfigKT310Threshold& kt310Threshold;
};

// What the device commands work with; the main window owns all of it.
struct DeviceCommandsContext {
    QWidget& window;
    DevicePages pages;
    TabHost& tabs;
    PageAccess& panel;
    Prompt& prompt;
    TrafficLog& log;
    GuiWaiter& waiter;
    std::function<DeviceLink*()> link; // nullptr until the channel runs
    std::function<bool()> portOpen;
    std::function<void()> updatePageTabs;
    std::function<void()> refreshLog;
    // Write all's steps before writing (false: write nothing) and after it, inside its operation
    // (false: the device does not hold what was written, so no "OK").
    std::function<bool(DeviceSession&)> beforeWriteAll;
    std::function<bool(DeviceSession&)> afterWriteAll;
    // After each operation, once nothing of it runs any more.
    std::function<void()> operationEnded;
};

// The presenter of the device operations: the main window's buttons and the pages' requests come
// here. It checks the port, asks the technician, runs the operation under a progress dialog
// whose Cancel stops it between transactions, and lets the operation reach the pages and the
// information panel as a DeviceView. One operation at a time: a request that comes while one
// runs (a timer tick, a second click) is not started. It owns the device's state, which the
// window's pages and files reach through State().
class DeviceCommands final : public DeviceView {
public:
    explicit DeviceCommands(DeviceCommandsContext context);

    // After the port opened: identification, the panel and the tabs.
    void ConnectDevice();
    void ReadAll();
    void WriteAll();
    void FactoryReset();
    void Restart();
    void FindDevice();
    void RefreshReadings();
    void ConfigModeClicked(bool checked);
    // The device-port list 1005 was chosen by the technician.
    void DevicePortChosen();
    // The Basic page's work-mode list was chosen by the technician.
    void WorkModeChanged();
    void SelectPort(int index);

    // Page requests.
    void WritePage(PageWriteCode code);
    // A list or KT310-C page's write button, with what the page prepared.
    void WritePrepared(int pageIndex, const PageWrite& write);
    void ReadPage(PageReadCode code, int item);

    // The connected device as the operations found and read it; the pages show its record.
    DeviceState& State() { return state_; }
    const DeviceState& State() const { return state_; }

    bool Running() const { return session_ != nullptr; }
    // Asks the running operation to stop (the window is closing); it ends at its next wait.
    void RequestStop();

    // DeviceView
    PageAccess& Page(int pageIndex) override;
    PageAccess& Panel() override { return c_.panel; }
    bool HasTab(int pageIndex) const override;
    void InsertPageTab(int pageIndex, int position) override;
    void RemovePageTab(int pageIndex) override;
    void UpdatePageTabs() override { c_.updatePageTabs(); }
    void ShowEntry(int pageIndex, int item) override;
    void AttachKt310Record(bool withThresholds) override;
    void ShowKt310Format() override;
    void ShowKt310Thresholds() override;
    PageWrite PreparePageWrite(int pageIndex) override;
    std::optional<std::string> StorePageEdits() override;
    void ShowMessage(std::string_view text, std::string_view caption) override;

    using Steps = std::function<void(DeviceSession&)>;
    // Runs `steps` as one operation; false when it could not start (another one runs, no
    // channel).
    bool Run(const QString& title, const Steps& steps);

private:
    // Logs the refusal when the port is closed; true when refused.
    bool RefusedWithPortClosed();

    DeviceCommandsContext c_;
    DeviceState state_;
    DeviceSession* session_ = nullptr;
    std::stop_source stop_;
};

} // namespace kelsun
