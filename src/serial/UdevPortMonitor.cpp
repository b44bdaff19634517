/*
 * Turns udev messages about tty devices into arrival and removal events. The constructor leaves
 * monitor_ either receiving or null. With null, Descriptor gives -1 and ReadEvents an empty list.
 */
#include "serial/UdevPortMonitor.h"

#include <cstring>
#include <libudev.h>

#include "serial/UdevPortEnumerator.h"

namespace kelsun {
namespace {

// A device without a path counts as virtual, so its removal goes unreported; so does that of
// /devices/virtual/tty/tty1.
bool IsVirtual(udev_device* device) {
    const char* path = udev_device_get_devpath(device);
    return path == nullptr || std::strstr(path, "/virtual/") != nullptr;
}

} // namespace

UdevPortMonitor::UdevPortMonitor() : udev_(udev_new()) {
    if (udev_ == nullptr) {
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // The filter precedes receiving, so other subsystems' events are not queued. If either call
    // fails, monitor_ returns to null.
    if (monitor_ != nullptr &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

UdevPortMonitor::~UdevPortMonitor() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

int UdevPortMonitor::Descriptor() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::vector<PortEvent> UdevPortMonitor::ReadEvents() {
    std::vector<PortEvent> events;
    if (monitor_ == nullptr) {
        return events;
    }
    // The monitor's socket is non-blocking: receiving ends when nothing is pending.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* name = udev_device_get_sysname(device);
        if (action != nullptr && name != nullptr) {
            if (std::strcmp(action, "add") == 0 && UdevPortEnumerator::IsSerialPort(device)) {
                events.push_back({PortEvent::Kind::Arrival, name});
            } else if (std::strcmp(action, "remove") == 0 && !IsVirtual(device)) {
                events.push_back({PortEvent::Kind::Removal, name});
            }
        }
        // The device owns action and name, so it is released after their last use, also for
        // ignored actions such as "change".
        udev_device_unref(device);
    }
    return events;
}

} // namespace kelsun
