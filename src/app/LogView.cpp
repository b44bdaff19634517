#include "app/LogView.h"

#include "monitor/TrafficLog.h"
#include "pages/Utf8Text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace kelsun {

namespace {

// The log keeps the device's "\r\n" line ends; the control breaks lines at "\n" alone. Dropping
// every "\r" also handles a "\r\n" split between two refreshes.
QString ForDisplay(const std::string& text) {
    QString shown = FromUtf8(text);
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

LogView::LogView(TrafficLog& log, QPlainTextEdit& view, QObject* parent)
    : QObject(parent), log_(log), view_(view) {}

void LogView::Refresh() {
    refreshQueued_ = false;
    const LogDelta delta = log_.TakeAppended();
    if (delta.reset) {
        view_.setPlainText(ForDisplay(delta.text));
    } else if (!delta.text.empty()) {
        // Insert through a cursor of our own so that the user's selection stays where it is.
        QTextCursor end(view_.document());
        end.movePosition(QTextCursor::End);
        end.insertText(ForDisplay(delta.text));
    }
    QScrollBar* bar = view_.verticalScrollBar();
    bar->setValue(bar->maximum());
}

void LogView::RequestRefresh() {
    if (!refreshQueued_.exchange(true)) {
        QMetaObject::invokeMethod(this, &LogView::Refresh, Qt::QueuedConnection);
    }
}

} // namespace kelsun
