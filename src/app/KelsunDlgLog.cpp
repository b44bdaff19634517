// The traffic log control: its context menu (copy, select all, save, clear, Modbus annotations),
// Ctrl+S while it has the focus, and saving the log to a file without freezing the window.
#include "app/KelsunDlg.h"

#include "app/LogFileChooser.h"
#include "app/Prompt.h"
#include "protocol/FrameAnnotation.h"
#include "ui_KelsunDlg.h"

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

bool IsSaveKey(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Save);
}

} // namespace

void CKelsunDlg::SetUpLogControl() {
    QPlainTextEdit* edit = ui_->editLog;
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
        CreateLogMenu()->exec(edit->viewport()->mapToGlobal(at));
    });
    edit->installEventFilter(this);
    connect(&logWriter_, &LogFileWriter::Progressed, this, [this](int percent) {
        if (saveProgress_ != nullptr) {
            saveProgress_->setValue(percent);
        }
    });
    connect(&logWriter_, &LogFileWriter::Finished, this, &CKelsunDlg::OnLogSaved);
}

std::unique_ptr<QMenu> CKelsunDlg::CreateLogMenu() {
    QPlainTextEdit* edit = ui_->editLog;
    auto menu = std::make_unique<QMenu>();
    QAction* copy = menu->addAction(QStringLiteral("复制"), edit, &QPlainTextEdit::copy);
    copy->setEnabled(edit->textCursor().hasSelection());
    menu->addAction(QStringLiteral("全选"), edit, &QPlainTextEdit::selectAll);
    QAction* save = menu->addAction(QStringLiteral("保存日志…"), this, &CKelsunDlg::SaveLog);
    save->setShortcut(QKeySequence::Save); // shown only: the key is taken in eventFilter
    save->setEnabled(!logWriter_.Running());
    menu->addAction(QStringLiteral("清除接收"), this, &CKelsunDlg::ClearLog);
    menu->addSeparator();
    QAction* annotate = menu->addAction(QStringLiteral("解析Modbus帧"));
    annotate->setCheckable(true);
    annotate->setChecked(trafficLog_.Annotating());
    connect(annotate, &QAction::toggled, this, &CKelsunDlg::SetFrameAnnotations);
    return menu;
}

void CKelsunDlg::SetFrameAnnotations(bool on) {
    trafficLog_.SetAnnotator(on ? FrameAnnotator(AnnotateLogFrame) : nullptr);
}

bool CKelsunDlg::FilterLogKeys(QEvent* event) {
    // Ctrl+S in the log saves the log, not what the window binds to the key: taking the
    // shortcut override makes the key a plain key press of the log.
    if (event->type() == QEvent::ShortcutOverride && IsSaveKey(event)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && IsSaveKey(event)) {
        SaveLog();
        return true;
    }
    return false;
}

void CKelsunDlg::SaveLog() {
    if (logWriter_.Running()) {
        return;
    }
    const std::optional<LogFileChoice> choice = logChooser_.ChooseLogFile(this);
    if (!choice) {
        return;
    }
    // The log as it is now, with everything that came in while the dialog was open.
    logWriter_.Start(trafficLog_.Text(), choice->path, choice->encoding);
    saveProgress_ =
        new QProgressDialog(QStringLiteral("正在保存日志…"), QStringLiteral("取消"), 0, 100, this);
    saveProgress_->setWindowModality(Qt::WindowModal);
    saveProgress_->setMinimumDuration(kSaveProgressAfterMs);
    saveProgress_->setAutoClose(false);
    saveProgress_->setAutoReset(false);
    connect(saveProgress_, &QProgressDialog::canceled, &logWriter_, &LogFileWriter::Cancel);
    saveProgress_->setValue(0);
}

void CKelsunDlg::OnLogSaved(const QString& path, const QString& error, bool cancelled) {
    if (saveProgress_ != nullptr) {
        saveProgress_->deleteLater();
        saveProgress_ = nullptr;
    }
    if (cancelled) {
        return;
    }
    if (!error.isEmpty()) {
        prompt_.Message(QStringLiteral("保存日志失败：%1\n%2").arg(path, error));
        return;
    }
    LogStatus((QStringLiteral("日志已保存：") + path).toStdString());
}

} // namespace kelsun
