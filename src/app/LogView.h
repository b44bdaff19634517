#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QString;

namespace kelsun {

class TrafficLog;

// How much of the log the control shows at most: display lines, and bytes of the log.
struct LogViewTail {
    std::size_t lines = 50'000;
    std::size_t bytes = std::size_t{4} * 1024 * 1024;
};

// Shows a TrafficLog in the read-only log control 1003. A refresh costs what the log gained since
// the last one, however long the log or its last line:
// - new text is appended at the end, never set anew (only after the log was cleared);
// - a line longer than kDisplayLineLength characters (a gapless stream is one growing receive
//   record) continues on a further display line, so the control lays out a bounded last line
//   instead of one that grows without end; the log itself keeps the record whole;
// - a trim of the log removes the dropped lines from the top of the control and puts the
//   log's marker line there.
// - the control shows the newest lines of the log only (LogViewTail): the log keeps up to its
//   capacity for saving, but a text control laying out tens of megabytes stalls the window at
//   every trim and takes many times the log's memory. Lines past the tail leave the top of the
//   control as new ones come, a few at a time, and a marker line says so; a trim of the log
//   within the hidden part leaves the control as it is.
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

    // The control's first line while older lines of the log are not shown.
    static constexpr std::string_view kHiddenMarker =
        "……较早的记录未显示，保存日志可得到全部记录……";

    LogView(TrafficLog& log, QPlainTextEdit& view, LogViewTail tail = {},
            QObject* parent = nullptr);

    void Refresh();
    void RequestRefresh();

private:
    void Reset();
    void ApplyTrim(std::size_t dropped, const std::string& head);
    void KeepTailShown();
    void RemoveHiddenMarker();
    void DropFront(std::size_t bytes);
    void PutHeadInFront(const std::string& head);
    void AppendText(const std::string& text);

    TrafficLog& log_;
    QPlainTextEdit& view_;
    LogViewTail tail_;
    std::atomic<bool> refreshQueued_ = false;

    // Bytes of the log's text behind each line of the control, in order: the line end that
    // precedes the line (none for a display line that only continues a long line, and none for
    // the control's first line), then its characters. Trims are applied through these counts.
    std::deque<std::size_t> lineBytes_{0};
    // "\r" bytes of a line end whose "\n" has not come yet (the log's "\r\n" may be split
    // between two refreshes).
    std::size_t pendingReturns_ = 0;
    // Bytes of the log behind the lines in lineBytes_ and pendingReturns_, and those before them
    // that the control no longer shows.
    std::size_t shownBytes_ = 0;
    std::size_t hiddenBytes_ = 0;
    // Whether lines were taken off the top; the control's first line is then kHiddenMarker,
    // outside lineBytes_.
    bool hidesLines_ = false;
};

} // namespace kelsun
