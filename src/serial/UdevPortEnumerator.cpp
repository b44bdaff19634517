/*
 * Lists the tty devices known to udev that have a parent device and a node, each with an identity
 * string. A failure to set up or run the scan gives no value, while a successful scan that finds
 * nothing gives an empty list, so callers can tell the two apart.
 */
#include "serial/UdevPortEnumerator.h"

#include <cstring>
#include <libudev.h>
#include <memory>

namespace kelsun {
namespace {

// One deleter serves all three handle types: overload resolution picks the matching unref call, so
// early returns release whatever was acquired.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// The kernel's 8250 driver can register ttyS nodes under this platform device without hardware
// behind them; both names must match, so other platform UARTs stay listed.
bool IsLegacyPlaceholder(udev_device* parent) {
    const char* subsystem = udev_device_get_subsystem(parent);
    const char* name = udev_device_get_sysname(parent);
    return subsystem != nullptr && name != nullptr && std::strcmp(subsystem, "platform") == 0 &&
           std::strcmp(name, "serial8250") == 0;
}

} // namespace

bool UdevPortEnumerator::IsSerialPort(udev_device* device) {
    // The parent belongs to `device` and is released with it.
    udev_device* parent = udev_device_get_parent(device);
    // Virtual consoles and pseudo-terminals have no parent device and drop out here.
    // EnumeratePorts relies on the node check and does not repeat it.
    return parent != nullptr && !IsLegacyPlaceholder(parent) &&
           udev_device_get_devnode(device) != nullptr;
}

std::string UdevPortEnumerator::Identity(udev_device* device) {
    // ID_SERIAL alone names only the model of adapters without a serial number (two CH340
    // cables read alike); it tells adapters apart only when ID_SERIAL_SHORT, the number, exists.
    const char* serial = udev_device_get_property_value(device, "ID_SERIAL");
    if (serial != nullptr && udev_device_get_property_value(device, "ID_SERIAL_SHORT") != nullptr) {
        return std::string("serial:") + serial;
    }
    const char* path = udev_device_get_property_value(device, "ID_PATH");
    // The path describes where the adapter is plugged in, so moving it to another socket changes
    // this identity. The prefixes keep a serial from ever equalling a path; with neither property
    // the identity is empty.
    return path != nullptr ? std::string("path:") + path : std::string();
}

std::optional<std::vector<PortEntry>> UdevPortEnumerator::EnumeratePorts() {
    UdevPtr<udev> context(udev_new());
    if (!context) {
        return std::nullopt;
    }
    UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return std::nullopt;
    }
    std::vector<PortEntry> ports;
    udev_list_entry* item = nullptr;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumeration.get())) {
        UdevPtr<udev_device> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(item)));
        // A device unplugged between the scan and this lookup gives null and is skipped, not
        // treated as a failed enumeration.
        if (device && IsSerialPort(device.get())) {
            ports.push_back({udev_device_get_sysname(device.get()),
                             udev_device_get_devnode(device.get()), Identity(device.get())});
        }
    }
    return ports;
}

} // namespace kelsun
