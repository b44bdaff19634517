#pragma once

#include "app/LogFileWriter.h"
#include "app/LogView.h"
#include "monitor/LogStamp.h"
#include "monitor/TrafficLog.h"

#include <QObject>

#include <memory>
#include <string_view>

class QMenu;
class QPlainTextEdit;
class QProgressDialog;
class QWidget;

namespace kelsun {

class LogFileChooser;
class Prompt;

// The traffic log and its control: the log itself, the view that shows it, the control's context
// menu (copy, select all, save, clear, Modbus annotations), Ctrl+S while the control has the
// focus, and saving the log to a file without freezing the window.
class LogPanel : public QObject {
    Q_OBJECT

public:
    // `chooser` asks where to save; nullptr for the file dialog. `window` owns the dialogs.
    LogPanel(QWidget& window, QPlainTextEdit& edit, Prompt& prompt, LogFileChooser* chooser,
             WallClock clock);
    ~LogPanel() override;
    LogPanel(const LogPanel&) = delete;
    LogPanel& operator=(const LogPanel&) = delete;

    TrafficLog& Log() { return log_; }
    const LogFileWriter& Writer() const { return writer_; }

    // Status lines and plain lines, shown at once.
    void Status(std::string_view text);
    void Line(std::string_view text);
    void Clear();
    void Refresh() { view_.Refresh(); }
    // From any thread (the receive thread after a chunk).
    void RequestRefresh() { view_.RequestRefresh(); }

    // The control's context menu as the right mouse button opens it (owned by the caller).
    std::unique_ptr<QMenu> CreateMenu();
    // Saves the whole log to a file the user chooses (the menu's 保存日志…, Ctrl+S in the log).
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFrameAnnotations(bool on);
    void OnSaved(const QString& path, const QString& error, bool cancelled);

    QWidget& window_;
    QPlainTextEdit& edit_;
    Prompt& prompt_;
    TrafficLog log_;
    LogView view_;
    std::unique_ptr<LogFileChooser> ownChooser_;
    LogFileChooser& chooser_;
    LogFileWriter writer_;
    QProgressDialog* saveProgress_ = nullptr; // while a save runs
};

} // namespace kelsun
