/*
 * Keeps the traffic log and its text control in step and runs the save from menu or key to result.
 * Changes go to log_ first, then Refresh lets view_ show them. Save passes a copy of the text to
 * writer_, whose signals return to this object to move the progress dialog and end in OnSaved.
 */
#include "app/LogPanel.h"

#include "app/LogFileChooser.h"
#include "app/Prompt.h"
#include "protocol/FrameAnnotation.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>

namespace kelsun {

namespace {

// A save that takes longer than this shows its progress.
constexpr int kSaveProgressAfterMs = 400;

std::optional<std::string> AnnotateLogFrame(const LoggedFrame& frame) {
    return AnnotateFrame(frame.transmit ? FrameSide::Request : FrameSide::Reply, frame.bytes,
                         frame.request, frame.ended);
}

// The cast is unchecked, so callers test for a key event type first.
bool IsSaveKey(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Save);
}

// Null when a chooser was given, so that ownChooser_ owns one only if it is needed.
std::unique_ptr<LogFileChooser> ChooserUnless(LogFileChooser* given) {
    return given != nullptr ? nullptr : std::make_unique<DialogLogFileChooser>();
}

} // namespace

// The member order matters: view_ takes log_, and chooser_ may refer to what ownChooser_ holds, so
// log_ and ownChooser_ must be built first.
LogPanel::LogPanel(QWidget& window, QPlainTextEdit& edit, Prompt& prompt, LogFileChooser* chooser,
                   WallClock clock)
    : window_(window), edit_(edit), prompt_(prompt), log_(std::move(clock)), view_(log_, edit),
      ownChooser_(ChooserUnless(chooser)), chooser_(chooser != nullptr ? *chooser : *ownChooser_) {
    edit_.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is a temporary that lives until exec returns, which is when the user has closed it.
    connect(&edit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CreateMenu()->exec(edit_.viewport()->mapToGlobal(at)); });
    edit_.installEventFilter(this);
    connect(&writer_, &LogFileWriter::Progressed, this, [this](int percent) {
        // Percentages arrive queued, so one may come when there is no dialog.
        if (saveProgress_ != nullptr) {
            saveProgress_->setValue(percent);
        }
    });
    connect(&writer_, &LogFileWriter::Finished, this, &LogPanel::OnSaved);
}

// Defined here because deleting ownChooser_ needs the full LogFileChooser type, which the header
// only declares.
LogPanel::~LogPanel() = default;

void LogPanel::Status(std::string_view text) {
    log_.LogStatus(text);
    Refresh();
}

void LogPanel::Line(std::string_view text) {
    log_.LogLine(text);
    Refresh();
}

void LogPanel::Clear() {
    log_.ClearLog();
    Refresh();
}

std::unique_ptr<QMenu> LogPanel::CreateMenu() {
    auto menu = std::make_unique<QMenu>();
    QAction* copy = menu->addAction(QStringLiteral("复制"), &edit_, &QPlainTextEdit::copy);
    copy->setEnabled(edit_.textCursor().hasSelection());
    menu->addAction(QStringLiteral("全选"), &edit_, &QPlainTextEdit::selectAll);
    QAction* save = menu->addAction(QStringLiteral("保存日志…"), this, &LogPanel::Save);
    save->setShortcut(QKeySequence::Save); // shown only: the key is taken in eventFilter
    save->setEnabled(!writer_.Running());
    menu->addAction(QStringLiteral("清除接收"), this, &LogPanel::Clear);
    menu->addSeparator();
    QAction* annotate = menu->addAction(QStringLiteral("解析Modbus帧"));
    annotate->setCheckable(true);
    // Set before the connect, so that showing the present state does not set the annotator again.
    annotate->setChecked(log_.Annotating());
    connect(annotate, &QAction::toggled, this, &LogPanel::SetFrameAnnotations);
    return menu;
}

void LogPanel::SetFrameAnnotations(bool on) {
    log_.SetAnnotator(on ? FrameAnnotator(AnnotateLogFrame) : nullptr);
}

bool LogPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &edit_) {
        // Ctrl+S in the log saves the log, not what the window binds to the key: taking the
        // shortcut override makes the key a plain key press of the log.
        if (event->type() == QEvent::ShortcutOverride && IsSaveKey(event)) {
            event->accept();
            return true;
        }
        // Returning true keeps the key press from the text control itself.
        if (event->type() == QEvent::KeyPress && IsSaveKey(event)) {
            Save();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Ctrl+S gets here even when the menu entry would be disabled, so a running save is checked here
// too.
void LogPanel::Save() {
    if (writer_.Running()) {
        return;
    }
    const std::optional<LogFileChoice> choice = chooser_.ChooseLogFile(&window_);
    if (!choice) {
        return;
    }
    // The log as it is now, with everything that came in while the dialog was open.
    writer_.Start(log_.Text(), choice->path, choice->encoding);
    saveProgress_ = new QProgressDialog(QStringLiteral("正在保存日志…"), QStringLiteral("取消"), 0,
                                        100, &window_);
    saveProgress_->setWindowModality(Qt::WindowModal);
    saveProgress_->setMinimumDuration(kSaveProgressAfterMs);
    // With auto close or reset, the dialog would vanish at 100, while the file still has to be
    // committed. OnSaved removes it instead.
    saveProgress_->setAutoClose(false);
    saveProgress_->setAutoReset(false);
    connect(saveProgress_, &QProgressDialog::canceled, &writer_, &LogFileWriter::Cancel);
    // Setting the minimum starts the time that the minimum duration is measured from.
    saveProgress_->setValue(0);
}

void LogPanel::OnSaved(const QString& path, const QString& error, bool cancelled) {
    if (saveProgress_ != nullptr) {
        // Not deleted at once: setValue on a modal dialog processes events, so this slot can run
        // inside a call on that same dialog.
        saveProgress_->deleteLater();
        saveProgress_ = nullptr;
    }
    // Checked before the error, because a cancelled save carries an error text too and the user
    // needs no message about it.
    if (cancelled) {
        return;
    }
    if (!error.isEmpty()) {
        prompt_.Message(QStringLiteral("保存日志失败：%1\n%2").arg(path, error));
        return;
    }
    // Logged after the text was taken for the save, so the saved file does not hold this line.
    Status((QStringLiteral("日志已保存：") + path).toStdString());
}

} // namespace kelsun
