#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelsun {

// One serial port offered in the port list: the name shown (ttyUSB0, COM7), the device
// path opened (/dev/ttyUSB0, \\.\COM7) and what the system calls the device, when it
// says ("USB-SERIAL CH340 (COM7)"; empty otherwise).
struct PortEntry {
    std::string name;
    std::string path;
    // What stays the same when this adapter is unplugged and plugged in again, whatever node
    // it then gets: its serial number ("serial:" + udev ID_SERIAL) where it has one, else the
    // USB socket it sits in ("path:" + ID_PATH); a port given by path has "link:" + the path.
    // Empty when nothing tells this adapter from another of its kind.
    std::string identity = {};
    // What the system calls the device, when it says ("USB-SERIAL CH340 (COM7)").
    std::string description = {};

    bool operator==(const PortEntry&) const = default;
};

// A serial port coming or going.
struct PortEvent {
    enum class Kind : std::uint8_t { Arrival, Removal };
    Kind kind = Kind::Arrival;
    std::string name; // as PortEntry::name
};

// Lists the serial ports present, in the system's enumeration order; std::nullopt when
// the system cannot give the list.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual std::optional<std::vector<PortEntry>> EnumeratePorts() = 0;
};

} // namespace kelsun
