/*
 * Decides which register ranges a model answers for and whether configuration mode is required.
 * The constructor fills one flag byte per address from the port and broadcast tables, and the read
 * and write checks then test a whole range against those flags. Input and holding registers share
 * the array but use separate flags, so one address can be open in one space and unmapped in the
 * other.
 */
#include "sim/RegisterMap.h"

#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"

namespace kelsun {

namespace {

constexpr std::size_t AddressCount = 0x10000;

// A port's register space is the top nibble of its first row (0x1xxx, 0x2xxx, 0x8xxx).
constexpr unsigned SpaceOf(std::uint16_t address) {
    return address >> 12;
}

constexpr unsigned PortSpace(std::size_t port) {
    return SpaceOf(PortRegisterTable[port][PortRow::SerialParameters].address);
}

bool HasPort(const ModelDescriptor& profile, std::size_t port) {
    return ((profile.portMask >> port) & 1U) != 0;
}

} // namespace

RegisterMap::RegisterMap(const ModelDescriptor& profile) : flags_(AddressCount, 0) {
    constexpr std::uint8_t kReadWrite = kHoldingReadable | kHoldingWritable;
    for (std::size_t port = 0; port < PortCount; ++port) {
        if (!HasPort(profile, port)) {
            continue;
        }
        for (const RegisterEntry& row : PortRegisterTable[port]) {
            // Rows whose top nibble differs from that of the port's first row are left out here;
            // the work mode and slave address registers are marked separately below.
            if (SpaceOf(row.address) == PortSpace(port)) {
                Mark(row.address, row.count, kReadWrite);
            }
        }
        Mark(WorkModeRegister(port), 1, kReadWrite);
        Mark(SlaveAddressRegister(port), 1, kReadWrite);
    }

    const auto markRow = [this](std::size_t row, std::uint8_t flags) {
        Mark(BroadcastRegisterTable[row].address, BroadcastRegisterTable[row].count, flags);
    };
    // The device ID and the two settings after it, up to the identification rows.
    for (std::size_t row = BroadcastRow::DeviceId; row < BroadcastRow::Identification; ++row) {
        markRow(row, kReadWrite);
    }
    // Without the readable flag, these rows alone give a holding read nothing to match, so it is
    // reported as unmapped.
    markRow(BroadcastRow::Restart, kHoldingWritable | kWritableOutsideConfigMode);
    markRow(BroadcastRow::FactoryReset, kHoldingWritable | kWritableOutsideConfigMode);
    markRow(BroadcastRow::ConfigMode,
            kReadWrite | kReadableOutsideConfigMode | kWritableOutsideConfigMode);
    // Readable in every mode, but a write still needs configuration mode because the matching
    // write flag is absent.
    markRow(BroadcastRow::DeviceClass, kReadWrite | kReadableOutsideConfigMode);
    for (std::size_t row = BroadcastRow::Identification; row <= BroadcastRow::SignalStrength;
         ++row) {
        markRow(row, kInputReadable);
    }
    if (profile.hasReadings) {
        markRow(BroadcastRow::Readings, kInputReadable);
    }
}

void RegisterMap::Mark(std::uint16_t first, std::size_t count, std::uint8_t flags) {
    // The counter is wider than 16 bits, so a range that reaches 0xFFFF ends there instead of
    // wrapping to 0.
    for (std::size_t address = first; address < first + count && address < AddressCount;
         ++address) {
        // Flags are added, never replaced, so overlapping rows combine their permissions.
        flags_[address] |= flags;
    }
}

// Two masks of one flag set: what maps the range, and what keeps it open outside configuration
// mode; each caller passes both as named flags.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
RegisterAccess RegisterMap::Check(std::uint16_t first, std::size_t count, std::uint8_t needed,
                                  std::uint8_t open, bool configurationOpen) const {
    // A range may end exactly at the last address: 0xFFFF with count 1 passes, with count 2 it is
    // unmapped.
    if (count == 0 || first + count > AddressCount) {
        return RegisterAccess::Unmapped;
    }
    bool closed = false;
    for (std::size_t address = first; address < first + count; ++address) {
        if ((flags_[address] & needed) == 0) {
            return RegisterAccess::Unmapped;
        }
        // A closed register does not end the loop, because a later unmapped one must take
        // precedence over the configuration mode answer.
        closed = closed || (flags_[address] & open) == 0;
    }
    return closed && !configurationOpen ? RegisterAccess::NeedsConfigMode : RegisterAccess::Allowed;
}

RegisterAccess RegisterMap::CheckRead(RegisterSpace space, std::uint16_t first, std::size_t count,
                                      bool configurationOpen) const {
    if (space == RegisterSpace::Input) {
        // Identity and readings are served in every mode.
        return Check(first, count, kInputReadable, kInputReadable, configurationOpen);
    }
    return Check(first, count, kHoldingReadable, kReadableOutsideConfigMode, configurationOpen);
}

RegisterAccess RegisterMap::CheckWrite(std::uint16_t first, std::size_t count,
                                       bool configurationOpen) const {
    return Check(first, count, kHoldingWritable, kWritableOutsideConfigMode, configurationOpen);
}

// Maps a port's own work mode address to the register in the broadcast table, so both addresses
// lead to one stored value; other addresses come back unchanged.
std::uint16_t RegisterMap::StorageAddress(std::uint16_t address) const {
    for (std::size_t port = 0; port < PortCount; ++port) {
        if (address == PortRegisterTable[port][PortRow::WorkMode].address) {
            return WorkModeRegister(port);
        }
    }
    return address;
}

std::uint16_t RegisterMap::SlaveAddressRegister(std::size_t port) {
    // Relies on the table holding these rows consecutively in port order; the work mode lookup
    // below does too.
    return BroadcastRegisterTable[BroadcastRow::SlaveAddressFirst + port].address;
}

std::uint16_t RegisterMap::WorkModeRegister(std::size_t port) {
    return BroadcastRegisterTable[BroadcastRow::WorkModeFirst + port].address;
}

} // namespace kelsun
