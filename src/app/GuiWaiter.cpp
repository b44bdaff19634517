/*
 * Waits by running a nested event loop, which ends on a timer at the deadline or on a queued Quit
 * posted by Wake. A loop may end early, so both waits test their own condition again and run
 * another loop if it does not hold yet.
 */
#include "app/GuiWaiter.h"

#include "serial/ReplyCollector.h"

#include <QEventLoop>
#include <QTimer>

#include <stop_token>

namespace kelsun {

namespace {

// Rounds up, so that 0.4 ms left gives a 1 ms timer; rounding down would give 0 and spin until the
// deadline. A deadline already past gives 0, never a negative interval.
int MillisecondsUntil(Waiter::TimePoint deadline) {
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline - steady_clock::now());
    return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

} // namespace

Waiter::TimePoint GuiWaiter::Now() const {
    return std::chrono::steady_clock::now();
}

std::uint64_t GuiWaiter::WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                       TimePoint deadline, const std::stop_token& stop) {
    const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
    for (;;) {
        const std::uint64_t count = collector.State().changeCount;
        if (count != lastSeen || Now() >= deadline || stop.stop_requested()) {
            return count;
        }
        // A chunk that arrives between the look above and the loop below still ends the loop:
        // its wake-up is a queued event that the loop delivers.
        RunUntil(deadline);
    }
}

bool GuiWaiter::Pause(std::chrono::milliseconds duration, const std::stop_token& stop) {
    const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
    const TimePoint until = Now() + duration;
    while (Now() < until && !stop.stop_requested()) {
        RunUntil(until);
    }
    return !stop.stop_requested();
}

void GuiWaiter::Wake() {
    // Queued, so that loop_ is touched only on the thread this object lives in, whichever thread
    // calls.
    QMetaObject::invokeMethod(this, &GuiWaiter::Quit, Qt::QueuedConnection);
}

void GuiWaiter::RunUntil(TimePoint deadline) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(MillisecondsUntil(deadline));
    QEventLoop* outer = loop_;
    loop_ = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits can nest: Waiting() stays true until the outermost loop has ended, and only then is
    // WaitEnded emitted. One wait may run several loops and so emit it several times.
    loop_ = outer;
    if (loop_ == nullptr) {
        emit WaitEnded();
    }
}

void GuiWaiter::Quit() {
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

} // namespace kelsun
