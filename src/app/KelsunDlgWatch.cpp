// The readings chart ("监测"): opened by its button beside "刷新", reading through this window's
// link and waiting its turn as the timed send does.
#include "app/KelsunDlg.h"
#include "app/WatchDialog.h"
#include "device/ReadingRead.h"

#include <utility>

namespace kelsun {

void CKelsunDlg::OpenWatchWindow() {
    if (watchWindow_ == nullptr) {
        WatchWindowLink link{
            [this] { return PortOpen(); },
            [this] { return DeviceBusy(); },
            [this](std::chrono::system_clock::time_point time, const std::stop_token& stop) {
                const ReadingRead read = ReadReadingSample(
                    channel_->Link(), commands_.State().record.GetProduct(), time, stop);
                RefreshLog();
                return read;
            },
            [this] { return commands_.State().record.GetProduct(); },
        };
        // A child: it never outlives this window, so it never reads through a destroyed one.
        watchWindow_ = new CWatchDialog(std::move(link), this);
        connect(this, &CKelsunDlg::DeviceFree, watchWindow_, &CWatchDialog::OnLineFree);
        connect(this, &CKelsunDlg::PortClosed, watchWindow_, &CWatchDialog::OnPortClosed);
        connect(this, &QDialog::finished, watchWindow_, &QDialog::close);
    }
    watchWindow_->show();
    watchWindow_->raise();
    watchWindow_->activateWindow();
}

} // namespace kelsun
