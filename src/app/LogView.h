#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>

class QPlainTextEdit;
class QString;

namespace kelsun {

class TrafficLog;

// Shows a TrafficLog in the read-only log control 1003. A refresh costs what the log gained since
// the last one, however long the log or its last line:
// - new text is appended at the end, never set anew (only after the log was cleared);
// - a line longer than kDisplayLineLength characters (a gapless stream is one growing receive
//   record) continues on a further display line, so the control lays out a bounded last line
//   instead of one that grows without end; the log itself keeps the record whole;
// - a trim of the log removes the dropped lines from the top of the control and puts the
//   log's marker line there.
// The view keeps the last line in view and the user's selection where it is. A refresh takes at
// most kRefreshBytes of new text and queues another for the rest, so that a burst is shown in
// steps between which the window answers.
//
// Threads: Refresh on the GUI thread. RequestRefresh from any thread (the receive thread after a
// chunk): it queues one refresh to the GUI thread; requests that come while one is queued merge
// into it.
class LogView : public QObject {
    Q_OBJECT

public:
    static constexpr int kDisplayLineLength = 2048;
    static constexpr std::size_t kRefreshBytes = std::size_t{64} * 1024;

    LogView(TrafficLog& log, QPlainTextEdit& view, QObject* parent = nullptr);

    void Refresh();
    void RequestRefresh();

private:
    void Reset();
    void DropFront(std::size_t bytes);
    void PutHeadInFront(const std::string& head);
    void AppendText(const std::string& text);

    TrafficLog& log_;
    QPlainTextEdit& view_;
    std::atomic<bool> refreshQueued_ = false;

    // Bytes of the log's text behind each line of the control, in order: the line end that
    // precedes the line (none for a display line that only continues a long line, and none for
    // the control's first line), then its characters. Trims are applied through these counts.
    std::deque<std::size_t> lineBytes_{0};
    // "\r" bytes of a line end whose "\n" has not come yet (the log's "\r\n" may be split
    // between two refreshes).
    std::size_t pendingReturns_ = 0;
};

} // namespace kelsun
