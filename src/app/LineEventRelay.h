#pragma once

#include "line/LineEngine.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string_view>

namespace kelsun {

// What the window does with a station's news, on the GUI thread.
struct LineEventHandlers {
    std::function<void(std::size_t station, StationPhase phase)> phaseChanged;
    std::function<void(const DeviceResult& result)> deviceFinished;
    std::function<void(std::size_t station, const QString& why)> stationFailed;
};

// Carries the stations' news from their threads to the GUI thread: each call is queued to
// `target`'s thread with a copy of what it tells, so no widget is touched from a station. News
// for a target already destroyed is dropped.
class LineEventRelay : public LineObserver {
public:
    LineEventRelay(QObject& target, LineEventHandlers handlers);

    void PhaseChanged(std::size_t station, StationPhase phase) override;
    void DeviceFinished(const DeviceResult& result) override;
    void StationFailed(std::size_t station, std::string_view why) override;

private:
    QObject& target_;
    // Shared with the queued calls, which may run after the relay is gone.
    std::shared_ptr<const LineEventHandlers> handlers_;
};

} // namespace kelsun
