#pragma once

#include "protocol/ModbusCodes.h"

#include <cstddef>
#include <cstdint>

// One row of the register map as a frame addresses it, and the few shapes a row takes.
namespace kelsun {

struct RegisterEntry {
    std::uint16_t address;      // first register address
    std::uint8_t count;         // number of 16-bit registers
    std::uint8_t readFunction;  // 3 or 4; ModbusFunction::NotSupported when the row cannot be read
    std::uint8_t writeFunction; // 6 or 16; ModbusFunction::NotSupported when it cannot be written
};

// A function-16 write carries at most this many registers: the longest rows are the MQTT topics.
inline constexpr std::size_t MaxRowRegisters = 50;

namespace register_rows {
// A holding register written on its own (function 6).
constexpr RegisterEntry OneRegister(std::uint16_t address) {
    return {address, 1, ModbusFunction::ReadHoldingRegisters, ModbusFunction::WriteSingleRegister};
}
// Holding registers written together (function 16).
constexpr RegisterEntry RegisterBlock(std::uint16_t address, std::uint8_t count) {
    return {address, count, ModbusFunction::ReadHoldingRegisters,
            ModbusFunction::WriteMultipleRegisters};
}
// A command register: written, never read.
constexpr RegisterEntry CommandRegister(std::uint16_t address) {
    return {address, 1, ModbusFunction::NotSupported, ModbusFunction::WriteSingleRegister};
}
// Input registers: read-only identity and readings.
constexpr RegisterEntry InputBlock(std::uint16_t address, std::uint8_t count) {
    return {address, count, ModbusFunction::ReadInputRegisters, ModbusFunction::NotSupported};
}

// Every row is present (a missing initialiser would leave a zero count), a single-register
// function goes with exactly one register, and every write fits the longest frame.
constexpr bool IsSoundRow(const RegisterEntry& row) {
    const bool readable = row.readFunction == ModbusFunction::ReadHoldingRegisters ||
                          row.readFunction == ModbusFunction::ReadInputRegisters ||
                          row.readFunction == ModbusFunction::NotSupported;
    const bool writable = row.writeFunction == ModbusFunction::WriteSingleRegister ||
                          row.writeFunction == ModbusFunction::WriteMultipleRegisters ||
                          row.writeFunction == ModbusFunction::NotSupported;
    const bool singleFits =
        row.writeFunction != ModbusFunction::WriteSingleRegister || row.count == 1;
    return row.count >= 1 && row.count <= MaxRowRegisters && readable && writable && singleFits;
}
} // namespace register_rows

} // namespace kelsun
