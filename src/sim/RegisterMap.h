#pragma once

#include "models/ModelTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelsun {

// Modbus keeps holding registers (functions 3, 6, 16) and input registers (function 4) apart.
enum class RegisterSpace { Holding, Input };

// The outcome of checking a register range against the map.
enum class RegisterAccess {
    Allowed,
    Unmapped,        // some register of the range does not exist (or not for this kind of access)
    NeedsConfigMode, // the range holds configuration, and configuration is closed
};

// Which registers one model has and how they may be reached, built from the register tables:
// the port rows of the model's ports (a port owns the rows inside its own register space), the
// broadcast rows, and the readings for models that measure. The identification, the device class,
// the mode switch itself and the restart/reset commands are always open; everything else is
// configuration, which the device may close (strict mode outside configuration mode).
class RegisterMap {
public:
    explicit RegisterMap(const ModelDescriptor& profile);

    // Whether every register of [first, first + count) exists for reading in `space`, and may be
    // read while configuration is open or closed. A range running past 0xFFFF is unmapped.
    RegisterAccess CheckRead(RegisterSpace space, std::uint16_t first, std::size_t count,
                             bool configurationOpen) const;
    // The same for writing holding registers.
    RegisterAccess CheckWrite(std::uint16_t first, std::size_t count, bool configurationOpen) const;

    // The register that actually stores holding register `address`: the work mode of a device
    // port is written through its port row (0x1002, 0x2002) and read through its broadcast row
    // (0x0002, 0x0003), which are one setting on the device.
    std::uint16_t StorageAddress(std::uint16_t address) const;

    // The register holding the slave address of port index `port` (0..2).
    static std::uint16_t SlaveAddressRegister(std::size_t port);
    // The register holding the work mode of port index `port` (0..2).
    static std::uint16_t WorkModeRegister(std::size_t port);

private:
    enum Flag : std::uint8_t {
        kHoldingReadable = 1U << 0,
        kHoldingWritable = 1U << 1,
        kInputReadable = 1U << 2,
        kReadableOutsideConfigMode = 1U << 3,
        kWritableOutsideConfigMode = 1U << 4,
    };
    void Mark(std::uint16_t first, std::size_t count, std::uint8_t flags);
    RegisterAccess Check(std::uint16_t first, std::size_t count, std::uint8_t needed,
                         std::uint8_t open, bool configurationOpen) const;

    std::vector<std::uint8_t> flags_; // one entry per register address
};

} // namespace kelsun
