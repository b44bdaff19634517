#include "app/DeviceCommands.h"

#include "app/GuiWaiter.h"
#include "app/OperationProgress.h"
#include "app/Prompt.h"
#include "config/DeviceConfig.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "device/PortSelection.h"
#include "monitor/MonitorTexts.h"
#include "monitor/TrafficLog.h"
#include "pages/ConfigJSONTemplate.h"
#include "pages/ConfigJson.h"
#include "pages/ConfigKT310.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigPollCMD.h"
#include "pages/Utf8Text.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/TabHost.h"

namespace kelsun {
namespace {

constexpr std::string_view kCancelled = "操作已取消，已完成的步骤保留";
constexpr char kFactoryResetQuestion[] = "恢复出厂设置将删除所有配置数据\r\n\r\n请确认是否继续?";
constexpr char kFactoryResetCaption[] = "提醒！";

} // namespace

DeviceCommands::DeviceCommands(DeviceCommandsContext context) : c_(std::move(context)) {}

// Runs the steps to their end before returning. The session, operation and progress dialog live on
// this stack frame, so nothing may keep a reference to them afterwards.
bool DeviceCommands::Run(const QString& title, const Steps& steps) {
    DeviceLink* link = c_.link();
    if (Running() || link == nullptr) {
        return false;
    }
    // A stop source cannot be reset once stopped; without a new one, a cancelled operation would
    // stop the next one at once.
    stop_ = std::stop_source();
    OperationProgress progress(c_.window, title, stop_);
    Operation operation{*link, c_.log, c_.waiter, progress, stop_.get_token()};
    DeviceSession session(operation, state_, *this);
    // From here Running() is true, so a request that arrives while the operation waits is turned
    // away above.
    session_ = &session;
    // While the operation waits, input is let through to the progress dialog, where Cancel is; the
    // null below lifts this again.
    c_.waiter.LetInputReach(&progress.Dialog());
    steps(session);
    c_.waiter.LetInputReach(nullptr);
    // Cleared before the callbacks below, so that they find no operation running and no pointer to
    // a session about to go.
    session_ = nullptr;
    // Logged for any stop, whether from Cancel or from RequestStop; steps therefore need not
    // report it themselves.
    if (stop_.stop_requested()) {
        c_.log.LogStatus(kCancelled);
    }
    c_.refreshLog();
    c_.operationEnded();
    return true;
}

// Note the sense: true means the command must not go on, and the refusal is already in the log.
bool DeviceCommands::RefusedWithPortClosed() {
    if (c_.portOpen()) {
        return false;
    }
    c_.log.LogStatus(kPortNotOpenStatus);
    c_.refreshLog();
    return true;
}

// With no operation running this has no lasting effect, because Run starts with a new stop source.
void DeviceCommands::RequestStop() {
    stop_.request_stop();
}

void DeviceCommands::ConnectDevice() {
    // The information panel shows which device it is as soon as the port is open.
    Run(QStringLiteral("连接设备"), [](DeviceSession& session) {
        // The kelsun:: is needed here and in the commands below: inside the class the bare name
        // would find the method and not the free function. Identification is read only if
        // connecting succeeded.
        if (kelsun::ConnectDevice(session)) {
            ReadIdentification(session);
        }
    });
}

void DeviceCommands::ReadAll() {
    if (!RefusedWithPortClosed()) {
        Run(QStringLiteral("读设备配置"), [](DeviceSession& session) { kelsun::ReadAll(session); });
    }
}

void DeviceCommands::WriteAll() {
    if (!RefusedWithPortClosed()) {
        Run(QStringLiteral("写设备配置"), [this](DeviceSession& session) {
            // A page that cannot take its fields refuses the write before the backup reads.
            if (RefuseUnidentifiedDevice(session) || !PagesWritable(session) ||
                (c_.beforeWriteAll && !c_.beforeWriteAll(session))) {
                return;
            }
            const bool written = kelsun::WriteAll(session, OkLine::LeftToCaller);
            const bool verified = !c_.afterWriteAll || c_.afterWriteAll(session);
            if (written && verified) {
                c_.log.LogStatus("OK");
            }
        });
    }
}

void DeviceCommands::FactoryReset() {
    // The port is checked first, so the technician is not asked to confirm something that cannot
    // start.
    if (RefusedWithPortClosed() ||
        !c_.prompt.Confirm(FromUtf8(kFactoryResetQuestion), FromUtf8(kFactoryResetCaption))) {
        return;
    }
    Run(QStringLiteral("恢复出厂设置"), [this](DeviceSession& session) {
        const MaintenanceResult result = kelsun::FactoryReset(session.operation);
        // Only a device that has come back gives an identity to store; otherwise the record keeps
        // its old product and firmware.
        if (result.outcome != MaintenanceOutcome::DeviceBack) {
            return;
        }
        state_.record.SetProduct(result.identity.product);
        state_.record.SetFirmware(result.identity.firmware);
        // The device is back in its factory work mode; the pages keep what they show.
        Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, 0);
        // Comes after the new product and the work mode are in place, so the tabs are chosen from
        // the current values.
        UpdatePageTabs();
    });
}

// Like the factory reset, but work mode and tabs are left alone: only product and firmware are
// taken over.
void DeviceCommands::Restart() {
    if (RefusedWithPortClosed()) {
        return;
    }
    Run(QStringLiteral("重启设备"), [this](DeviceSession& session) {
        const MaintenanceResult result = kelsun::Restart(session.operation);
        if (result.outcome == MaintenanceOutcome::DeviceBack) {
            state_.record.SetProduct(result.identity.product);
            state_.record.SetFirmware(result.identity.firmware);
        }
    });
}

void DeviceCommands::FindDevice() {
    if (!RefusedWithPortClosed()) {
        Run(QStringLiteral("发现设备"),
            [](DeviceSession& session) { kelsun::FindDevice(session); });
    }
}

// A closed port is reported in a message box here, not in the log as for the other commands.
void DeviceCommands::RefreshReadings() {
    if (!c_.portOpen()) {
        c_.prompt.Message(FromUtf8(kPortNotOpenStatus));
        return;
    }
    Run(QStringLiteral("刷新"), [](DeviceSession& session) { kelsun::RefreshReadings(session); });
}

void DeviceCommands::ConfigModeClicked(bool checked) {
    if (!c_.portOpen()) {
        c_.log.LogStatus(kPortNotOpenStatus);
        // The click has already ticked the box, so it is cleared again to match a mode that was
        // not entered.
        c_.panel.SetChecked(MainControl::ConfigModeBox, false);
        c_.refreshLog();
        return;
    }
    Run(QStringLiteral("配置模式"), [this, checked](DeviceSession& session) {
        if (checked) {
            EnterConfigMode(session.operation);
        } else {
            LeaveConfigMode(session.operation);
            c_.panel.SetChecked(MainControl::ConfigModeBox, false);
        }
    });
}

// This and the next two work on the record and the pages directly, without a session or a progress
// dialog.
void DeviceCommands::DevicePortChosen() {
    OnPortListChosen(state_.record, *this);
}

void DeviceCommands::WorkModeChanged() {
    ApplyWorkModeChange(state_.record, *this);
}

void DeviceCommands::SelectPort(int index) {
    kelsun::SelectPort(state_.record, *this, index);
}

// The port is not tested in this method; Run starts nothing while there is no link.
void DeviceCommands::WritePage(PageWriteCode code) {
    Run(QStringLiteral("写本页数据"),
        [code](DeviceSession& session) { kelsun::WritePage(session, code); });
}

void DeviceCommands::WritePrepared(int pageIndex, const PageWrite& write) {
    // The write is captured by reference, which holds because Run finishes the steps before it
    // returns.
    Run(QStringLiteral("写本页数据"), [pageIndex, &write](DeviceSession& session) {
        if (!RefuseUnidentifiedDevice(session)) {
            kelsun::WritePrepared(session, pageIndex, write);
        }
    });
}

void DeviceCommands::ReadPage(PageReadCode code, int item) {
    if (!RefusedWithPortClosed()) {
        Run(QStringLiteral("读本页数据"),
            [code, item](DeviceSession& session) { kelsun::ReadPage(session, code, item); });
    }
}

PageAccess& DeviceCommands::Page(int pageIndex) {
    // An index outside the table throws from at() instead of reaching a wrong page.
    return *c_.pages.byIndex.at(static_cast<std::size_t>(pageIndex));
}

bool DeviceCommands::HasTab(int pageIndex) const {
    // A negative position means the page has no tab at present.
    return c_.tabs.FindPageTab(pageIndex) >= 0;
}

void DeviceCommands::InsertPageTab(int pageIndex, int position) {
    c_.tabs.InsertPageTab(pageIndex, position);
}

void DeviceCommands::RemovePageTab(int pageIndex) {
    c_.tabs.RemovePageTab(pageIndex);
}

// The page and the entry it shows; a swap shows in the configuration-file tests.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void DeviceCommands::ShowEntry(int pageIndex, int item) {
    // Only these three pages show one entry of a list at a time; for other pages the call does
    // nothing.
    switch (pageIndex) {
    case kPagePollCommand:
        c_.pages.pollCmd.ShowItem(item);
        break;
    case kPageJson:
        c_.pages.json.ShowItem(item);
        break;
    case kPageJsonTemplate:
        c_.pages.jsonTemplate.ShowItem(item);
        break;
    default:
        break;
    }
}

void DeviceCommands::AttachKt310Record(bool withThresholds) {
    c_.pages.kt310.AttachRecord(state_.record);
    if (withThresholds) {
        c_.pages.kt310Threshold.AttachRecord(state_.record);
    }
}

void DeviceCommands::ShowKt310Format() {
    c_.pages.kt310.ShowBlock();
}

void DeviceCommands::ShowKt310Thresholds() {
    // Attaching the record again is what brings the thresholds onto the page.
    c_.pages.kt310Threshold.AttachRecord(state_.record);
}

PageWrite DeviceCommands::PreparePageWrite(int pageIndex) {
    const DevicePages& pages = c_.pages;
    // Collects the forms of all five pages; the index then picks the one to prepare.
    return kelsun::PreparePageWrite(PageForms{pages.pollCmd.Form(), pages.json.Form(),
                                              pages.jsonTemplate.Form(), pages.kt310.Form(),
                                              pages.kt310Threshold.Form()},
                                    pageIndex);
}

// Stores the edits page by page and stops at the first refusal, returning that page's tab caption
// for the message. Pages stored before it keep their stored edits; an empty result means all five
// were stored.
std::optional<std::string> DeviceCommands::StorePageEdits() {
    const auto refused = [](int pageIndex) {
        return std::optional<std::string>(TabCaptions.at(static_cast<std::size_t>(pageIndex)));
    };
    if (!c_.pages.pollCmd.StoreShownEdits()) {
        return refused(kPagePollCommand);
    }
    if (!c_.pages.json.StoreShownEdits()) {
        return refused(kPageJson);
    }
    if (!c_.pages.jsonTemplate.StoreShownEdits()) {
        return refused(kPageJsonTemplate);
    }
    if (!c_.pages.kt310.StoreShownEdits()) {
        return refused(kPageKt310);
    }
    if (!c_.pages.kt310Threshold.StoreShownEdits()) {
        return refused(kPageKt310Threshold);
    }
    return std::nullopt;
}

void DeviceCommands::ShowMessage(std::string_view text, std::string_view caption) {
    c_.prompt.Message(FromUtf8(text), FromUtf8(caption));
}

} // namespace kelsun
