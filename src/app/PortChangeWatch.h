#pragma once

#include <QObject>

#include <memory>
#include <vector>

#include "serial/PortEnumerator.h"

class QWidget;

namespace kelsun {

// Serial ports coming and going, as the system reports them to the window: udev's monitor on
// Linux (UdevPortChangeWatch.cpp), WM_DEVICECHANGE on Windows (Win32PortChangeWatch.cpp).
// Pending() tells that events wait; TakeEvents hands them over in order. While paused (a device
// operation runs) events are kept and Pending() stays quiet; the window takes them up after.
//
// Where the system cannot report (a container without a udev daemon) the watch is not Valid()
// and the port list is current as of start-up.
//
// Threads: the GUI thread.
class PortChangeWatch final : public QObject {
    Q_OBJECT

public:
    explicit PortChangeWatch(QWidget& window);
    ~PortChangeWatch() override;
    PortChangeWatch(const PortChangeWatch&) = delete;
    PortChangeWatch& operator=(const PortChangeWatch&) = delete;

    bool Valid() const;
    std::vector<PortEvent> TakeEvents();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

signals:
    void Pending();

private:
    struct System;
    std::unique_ptr<System> system_;
    bool paused_ = false;
};

} // namespace kelsun
