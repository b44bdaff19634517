#pragma once

#include "tools/RawExchange.h"
#include "tools/RvKeySettings.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Ui {
class ToolDialog;
}

namespace kelsun {

// What a tool window needs of the main window that opened it.
struct ToolWindowLink {
    // The raw transaction path (the main window's handling of raw bytes for the tool window):
    // the reply, empty when nothing came, no port is open or another transaction runs.
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> sendBytes;
    // A transaction waits or a device operation runs: a loop tick must not start another.
    std::function<bool()> deviceBusy;
};

// The tool window (dialog template 156, "计算工具"): four inputs, a tool list and "运行"; the run
// shows the joined input, a check value and the result, and with "循环运行" ticked it runs again
// every few seconds. Modeless, one independent window per click of the Tools button, owned by
// the main window, which closes it when it closes itself. Closing a tool window ends its loop.
class CToolDialog : public QDialog {
    Q_OBJECT

public:
    CToolDialog(ToolWindowLink link, RvKeyLoad rv, QWidget* parent);
    ~CToolDialog() override;

    // The control with the template id, or nullptr.
    QWidget* Control(int controlId) const;
    bool LoopActive() const { return loopTimer_.isActive(); }
    int LoopPeriodMs() const { return loopTimer_.interval(); }

    // Runs the selected tool over what the fields hold now (the "运行" button).
    void RunTool();
    // A tick of the loop timer. While the device is busy it is held back, and ticks that fall due
    // meanwhile merge into one, run by RunHeldBackTick.
    void OnLoopTick();
    // Runs a held-back tick, if the loop still runs and the device is free; the main window calls
    // it whenever the device has become free.
    void RunHeldBackTick();

private:
    class LinkExchange : public RawExchange {
    public:
        explicit LinkExchange(ToolWindowLink& link) : link_(link) {}
        std::vector<std::uint8_t> Exchange(std::span<const std::uint8_t> frame) override;

    private:
        ToolWindowLink& link_;
    };

    void OnInitDialog();
    void OnLoopClicked(bool checked);

    std::unique_ptr<Ui::ToolDialog> ui_;
    QHash<int, QWidget*> controls_;
    ToolWindowLink link_;
    LinkExchange exchange_{link_};
    RvKeyLoad rv_;
    QTimer loopTimer_; // the window's timer id 1
    bool running_ = false;
    bool tickHeldBack_ = false;
};

} // namespace kelsun
