/*
 * Moves port events from the watch to the panel when the line is free; when it is busy the watch
 * is paused, and a later TakeUpHeldBack unpauses it and drains what has queued.
 */
#include "app/PortHotPlug.h"

#include "app/DeviceLine.h"
#include "app/PortChangeWatch.h"
#include "app/PortPanel.h"

namespace kelsun {

PortHotPlug::PortHotPlug(PortPanel& ports, const DeviceLine& line) : ports_(ports), line_(line) {}

PortHotPlug::~PortHotPlug() = default;

void PortHotPlug::Start(QWidget& window) {
    watch_ = std::make_unique<PortChangeWatch>(window);
    if (!watch_->Valid()) {
        // A null watch_ then stands for "no notices", which TakeUpHeldBack checks before using it.
        watch_.reset();
        return;
    }
    connect(watch_.get(), &PortChangeWatch::Pending, this, &PortHotPlug::OnPending);
}

void PortHotPlug::OnPending() {
    if (line_.Busy()) {
        watch_->SetPaused(true); // taken up again once the operation has ended
        return;
    }
    ports_.OnPortEvents(watch_->TakeEvents());
}

void PortHotPlug::TakeUpHeldBack() {
    if (watch_ != nullptr && watch_->Paused()) {
        watch_->SetPaused(false);
        ports_.OnPortEvents(watch_->TakeEvents());
    }
}

} // namespace kelsun
