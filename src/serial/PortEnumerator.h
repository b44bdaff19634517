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
    PortEntry() = default;
    // Two texts make an entry without description, as most ports are listed.
    PortEntry(std::string name, std::string path, std::string description = {})
        : name(std::move(name)), path(std::move(path)), description(std::move(description)) {}

    std::string name;
    std::string path;
    std::string description;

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
