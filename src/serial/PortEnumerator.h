#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelsun {

// One serial port offered in the port list: the name shown (ttyUSB0) and the device path
// opened (/dev/ttyUSB0).
struct PortEntry {
    std::string name;
    std::string path;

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
