#pragma once

#include <vector>

#include "serial/PortEnumerator.h"

struct udev;
struct udev_monitor;

namespace kelsun {

// Serial ports coming and going, from udev. The owner watches Descriptor() for
// readability (a QSocketNotifier in the window) and then calls ReadEvents.
//
// Arrivals are reported for serial ports as UdevPortEnumerator lists them. Removals are
// reported for every tty device that is not virtual, since a device that is gone can no
// longer be asked for its parent.
//
// Where udev cannot be reached (a container without a udev daemon) the monitor is
// either not Valid() or stays silent; the port list is then current at each start.
//
// Threads: one thread (the GUI thread).
class UdevPortMonitor {
public:
    UdevPortMonitor();
    ~UdevPortMonitor();
    UdevPortMonitor(const UdevPortMonitor&) = delete;
    UdevPortMonitor& operator=(const UdevPortMonitor&) = delete;

    bool Valid() const { return monitor_ != nullptr; }
    // Non-blocking descriptor that becomes readable when events are pending; -1 when not
    // Valid().
    int Descriptor() const;
    // Takes every pending event without waiting, in order.
    std::vector<PortEvent> ReadEvents();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

} // namespace kelsun
