#pragma once

#include "protocol/ModbusCodes.h"
#include "protocol/RegisterEntry.h"
#include "protocol/RegisterRows.h"

#include <array>
#include <chrono>
#include <cstddef>

// The whole register map the utility knows, as frames address it. Everything else names a
// register by its row index (see RegisterRows.h, where each row's entry is); the tables are
// constant and never change at run time.
namespace kelsun {

using PortRegisters = std::array<RegisterEntry, PortRowCount>;

namespace register_rows {
constexpr std::array<PortRegisters, PortCount> PortTable() {
    std::array<PortRegisters, PortCount> table{};
    for (std::size_t port = 0; port < PortCount; ++port) {
        for (std::size_t row = 0; row < PortRowCount; ++row) {
            table[port][row] = PortRowDefinitions[row].registers[port];
        }
    }
    return table;
}

constexpr std::array<RegisterEntry, BroadcastRowCount> BroadcastTable() {
    std::array<RegisterEntry, BroadcastRowCount> table{};
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        table[row] = BroadcastRowDefinitions[row].registers;
    }
    return table;
}
} // namespace register_rows

// Indexed [port][row]: port 0 = device port 1 (0x1xxx), 1 = device port 2 (0x2xxx), 2 = the
// sensor port "--" (0x8xxx).
inline constexpr std::array<PortRegisters, PortCount> PortRegisterTable =
    register_rows::PortTable();

// Always addressed to BroadcastAddress.
inline constexpr std::array<RegisterEntry, BroadcastRowCount> BroadcastRegisterTable =
    register_rows::BroadcastTable();

// Settle time after the first reply bytes of a read of the row arrived; zero for an index beyond
// the table (the builders refuse such an index, so nothing is ever awaited for it).
std::chrono::milliseconds PortReplyWait(std::size_t index);
std::chrono::milliseconds BroadcastReplyWait(std::size_t index);

namespace register_rows {
constexpr bool PortTableIsSound() {
    for (const auto& port : PortRegisterTable) {
        for (const RegisterEntry& row : port) {
            // Port rows are all readable holding registers and all writable.
            if (!IsSoundRow(row) || row.readFunction != ModbusFunction::ReadHoldingRegisters ||
                row.writeFunction == ModbusFunction::NotSupported) {
                return false;
            }
        }
    }
    // The KT310-C thresholds are the same registers in every port.
    for (std::size_t row = PortRow::ThresholdSwitch; row <= PortRow::HumidityLimits; ++row) {
        for (const auto& port : PortRegisterTable) {
            if (port[row].address != PortRegisterTable[0][row].address) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool BroadcastTableIsSound() {
    for (const RegisterEntry& row : BroadcastRegisterTable) {
        if (!IsSoundRow(row)) {
            return false;
        }
    }
    return true;
}
} // namespace register_rows

static_assert(register_rows::PortTableIsSound());
static_assert(register_rows::BroadcastTableIsSound());

} // namespace kelsun
