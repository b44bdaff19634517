/*
 * Turns the coming and going of serial ports, as a udev monitor reports it, into the Pending
 * signal. A socket notifier watches the monitor's descriptor in the event loop; Pending carries no
 * events itself, so its receiver fetches them with TakeEvents.
 */
#include "app/PortChangeWatch.h"

#include "serial/UdevPortMonitor.h"

#include <QSocketNotifier>

namespace kelsun {

// The notifier is declared after the monitor, so that it is destroyed before the monitor whose
// descriptor it watches.
struct PortChangeWatch::System {
    UdevPortMonitor monitor;
    std::unique_ptr<QSocketNotifier> notifier;
};

PortChangeWatch::PortChangeWatch(QWidget& /*window*/) : system_(std::make_unique<System>()) {
    if (!system_->monitor.Valid()) {
        return;
    }
    system_->notifier =
        std::make_unique<QSocketNotifier>(system_->monitor.Descriptor(), QSocketNotifier::Read);
    connect(system_->notifier.get(), &QSocketNotifier::activated, this, &PortChangeWatch::Pending);
}

PortChangeWatch::~PortChangeWatch() = default;

bool PortChangeWatch::Valid() const {
    return system_->notifier != nullptr;
}

std::vector<PortEvent> PortChangeWatch::TakeEvents() {
    return system_->monitor.ReadEvents();
}

void PortChangeWatch::SetPaused(bool paused) {
    paused_ = paused;
    // The descriptor stays readable until the events are read: paused, it would fire on.
    system_->notifier->setEnabled(!paused);
}

} // namespace kelsun
