#pragma once

#include <QObject>

#include <atomic>

class QPlainTextEdit;

namespace kelsun {

class TrafficLog;

// Shows a TrafficLog in the read-only log control 1003. A refresh appends only what the log
// gained since the last one (or shows it anew after it was cleared or trimmed) and keeps the last
// line in view; it never sets the whole text again for a plain append.
//
// Threads: Refresh on the GUI thread. RequestRefresh from any thread (the receive thread after a
// chunk): it queues one refresh to the GUI thread; requests that come while one is queued merge
// into it.
class LogView : public QObject {
    Q_OBJECT

public:
    LogView(TrafficLog& log, QPlainTextEdit& view, QObject* parent = nullptr);

    void Refresh();
    void RequestRefresh();

private:
    TrafficLog& log_;
    QPlainTextEdit& view_;
    std::atomic<bool> refreshQueued_ = false;
};

} // namespace kelsun
