/*
 * Every report becomes a queued call on the target's thread, so a station never waits for the
 * window. The lambdas hold their own share of the handlers and their own copies of the arguments,
 * and never capture the relay itself.
 */
#include "app/LineEventRelay.h"

#include "pages/Utf8Text.h"

#include <QMetaObject>
#include <QString>

#include <utility>

namespace kelsun {

LineEventRelay::LineEventRelay(QObject& target, LineEventHandlers handlers)
    : target_(target), handlers_(std::make_shared<const LineEventHandlers>(std::move(handlers))) {}

void LineEventRelay::PhaseChanged(std::size_t station, StationPhase phase) {
    QMetaObject::invokeMethod(
        &target_,
        [handlers = handlers_, station, phase] { handlers->phaseChanged(station, phase); },
        Qt::QueuedConnection);
}

void LineEventRelay::DeviceFinished(const DeviceResult& result) {
    QMetaObject::invokeMethod(
        &target_, [handlers = handlers_, result] { handlers->deviceFinished(result); },
        Qt::QueuedConnection);
}

void LineEventRelay::StationFailed(std::size_t station, std::string_view why) {
    // The view may point to text that is gone by the time the call runs, so it is converted to a
    // QString here, on the calling thread.
    QMetaObject::invokeMethod(
        &target_,
        [handlers = handlers_, station, text = FromUtf8(why)] {
            handlers->stationFailed(station, text);
        },
        Qt::QueuedConnection);
}

} // namespace kelsun
