// The tool windows: opened by the Tools button, sending raw bytes through this window.
#include "app/KelsunDlg.h"
#include "app/ToolDialog.h"
#include "config/ProfileSection.h"
#include "monitor/MonitorTexts.h"

namespace kelsun {

void CKelsunDlg::OpenToolWindow() {
    ToolWindowLink link{[this](std::span<const std::uint8_t> frame) { return SendBytes(frame); },
                        [this] { return DeviceBusy(); }};
    const std::string key = profile_.ReadText(ProfileSection::Tools, ToolsKey::RvKey);
    const std::string constant =
        profile_.ReadText(ProfileSection::Tools, ToolsKey::RvCounterConstant);
    RvKeyLoad rv = ReadRvKeySettings({key, constant});
    // A child: it never outlives this window, so it never sends through a destroyed one.
    auto* tool = new CToolDialog(std::move(link), std::move(rv), this);
    connect(this, &CKelsunDlg::DeviceFree, tool, &CToolDialog::RunHeldBackTick);
    tool->show();
}

std::vector<std::uint8_t> CKelsunDlg::SendBytes(std::span<const std::uint8_t> frame) {
    if (!PortOpen()) {
        LogStatus(kPortNotOpenStatus);
        return {};
    }
    if (DeviceBusy()) {
        return {};
    }
    const LinkResult result = channel_->Link().SendAndWait(frame, DeviceLink::kRawFrameSettle);
    RefreshLog();
    return {result.reply.begin(), result.reply.end()};
}

} // namespace kelsun
