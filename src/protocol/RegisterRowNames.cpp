/*
 * Turns table indexes or a frame's function and register address into the words shown for a
 * register row. The names come from the row definitions, while the address search runs over the
 * register tables, so both must keep the same row order. RegisterMeaning finds the row by address,
 * then has the name functions word it; an empty text means nothing matched.
 */
#include "protocol/RegisterRowNames.h"

#include <algorithm>

namespace kelsun {
namespace {

// Indexed by PortIndex, so the order must follow it.
constexpr std::array<std::string_view, PortCount> kPortNames{"端口1", "端口2", "传感器端口"};

bool Holds(const RegisterEntry& row, std::uint16_t address) {
    // The first test keeps the difference from going negative. For 0x1010 with count 2, 0x1011
    // gives 1 and matches, 0x1012 gives 2 and does not.
    return address >= row.address && address - row.address < row.count;
}

// A row that is the same registers in every port (the KT310-C thresholds) belongs to no port.
bool SharedByThePorts(std::size_t row) {
    // Unchecked index: the caller must have tested `row` against PortRowCount.
    const auto& registers = register_rows::PortRowDefinitions[row].registers;
    return std::all_of(registers.begin(), registers.end(),
                       [&registers](const RegisterEntry& entry) {
                           return entry.address == registers.front().address;
                       });
}

} // namespace

// Port, then row, as the register tables are indexed [port][row].
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string PortRowName(std::size_t port, std::size_t row) {
    if (row >= PortRowCount) {
        return {};
    }
    const PortRowDefinition& definition = register_rows::PortRowDefinitions[row];
    // An empty sensor name falls back to the common one; `port` itself is not range-checked here.
    if (port == PortIndex::SensorPort && !definition.sensor.name.empty()) {
        return std::string(definition.sensor.name);
    }
    return std::string(definition.name);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): port, then row, as PortRowName.
std::string QualifiedPortRowName(std::size_t port, std::size_t row) {
    if (port >= PortCount || row >= PortRowCount) {
        return {};
    }
    if (SharedByThePorts(row)) {
        return PortRowName(port, row);
    }
    return std::string(kPortNames[port]) + " " + PortRowName(port, row);
}

std::string_view BroadcastRowName(std::size_t row) {
    return row < BroadcastRowCount ? register_rows::BroadcastRowDefinitions[row].name
                                   : std::string_view();
}

std::string RegisterMeaning(std::uint8_t function, std::uint16_t address) {
    const bool input = function == ModbusFunction::ReadInputRegisters;
    // Input registers are a separate address space: 0x1000 is the readings under function 4, but
    // port 1's serial parameters under function 3.
    if (!input) {
        for (std::size_t port = 0; port < PortCount; ++port) {
            for (std::size_t row = 0; row < PortRowCount; ++row) {
                if (Holds(PortRegisterTable[port][row], address)) {
                    // The first match wins, so 0x8002 gets the sensor port's row here and not the
                    // broadcast row with the same address.
                    return QualifiedPortRowName(port, row);
                }
            }
        }
    }
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        const RegisterEntry& entry = BroadcastRegisterTable[row];
        // Command rows cannot be read, so they count as non-input and are still found for writes.
        const bool inputRow = entry.readFunction == ModbusFunction::ReadInputRegisters;
        if (inputRow == input && Holds(entry, address)) {
            return std::string(BroadcastRowName(row));
        }
    }
    return {};
}

} // namespace kelsun
