#pragma once

#include "link/Waiter.h"

#include <QObject>

class QEventLoop;

namespace kelsun {

// The waiter of device operations on the GUI thread: while an operation waits for the line, the
// window keeps painting and showing the log (events are processed, user input is held back until
// the operation ends). Nothing re-enters an operation: handlers that could start one (the send
// timer, port hot-plug notices) ask Waiting() and defer their work until WaitEnded.
//
// Threads: everything on the GUI thread, except Wake, which the receive thread calls after each
// chunk.
class GuiWaiter : public QObject, public Waiter {
    Q_OBJECT

public:
    explicit GuiWaiter(QObject* parent = nullptr) : QObject(parent) {}

    TimePoint Now() const override;
    std::uint64_t WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                TimePoint deadline, const std::stop_token& stop) override;
    bool Pause(std::chrono::milliseconds duration, const std::stop_token& stop) override;

    // A chunk arrived: ends the current wait so that it looks at the collector again.
    void Wake();
    // Whether a device operation is waiting, with events being processed underneath.
    bool Waiting() const { return loop_ != nullptr; }

signals:
    // A wait has ended; deferred work may run once no operation is running (connect queued).
    void WaitEnded();

private:
    // Runs events (no user input) until Wake or the deadline.
    void RunUntil(TimePoint deadline);
    void Quit();

    QEventLoop* loop_ = nullptr;
};

} // namespace kelsun
