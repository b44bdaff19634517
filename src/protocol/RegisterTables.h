#pragma once

#include "protocol/ModbusCodes.h"
#include "protocol/RegisterRows.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The whole register map the utility knows. Everything else names a register by its row index
// (see RegisterRows.h); the tables are constant and never change at run time.
namespace kelsun {

struct RegisterEntry {
    std::uint16_t address;      // first register address
    std::uint8_t count;         // number of 16-bit registers
    std::uint8_t readFunction;  // 3 or 4; ModbusFunction::NotSupported when the row cannot be read
    std::uint8_t writeFunction; // 6 or 16; ModbusFunction::NotSupported when it cannot be written
};

inline constexpr std::size_t PortCount = 3;
inline constexpr std::size_t PortRowCount = 44;
inline constexpr std::size_t BroadcastRowCount = 20;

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
} // namespace register_rows

// Indexed [port][row]: port 0 = device port 1 (0x1xxx), 1 = device port 2 (0x2xxx), 2 = the
// sensor port "--" (0x8xxx). Rows 41-43 (KT310-C thresholds) are the same registers in every port;
// row 11 of the sensor port reaches 0x1060 like device port 1 (no operation uses it).
inline constexpr std::array<std::array<RegisterEntry, PortRowCount>, PortCount> PortRegisterTable{{
    // clang-format off
    // device port 1
    std::array<RegisterEntry, PortRowCount>{
        register_rows::RegisterBlock(0x1000, 2), // 0
        register_rows::OneRegister(0x1002), // 1
        register_rows::OneRegister(0x1003), // 2
        register_rows::RegisterBlock(0x1010, 2), // 3
        register_rows::OneRegister(0x1012), // 4
        register_rows::OneRegister(0x1013), // 5
        register_rows::OneRegister(0x1014), // 6
        register_rows::RegisterBlock(0x1015, 15), // 7
        register_rows::OneRegister(0x1024), // 8
        register_rows::OneRegister(0x1025), // 9
        register_rows::RegisterBlock(0x1026, 15), // 10
        register_rows::OneRegister(0x1060), // 11
        register_rows::RegisterBlock(0x1080, 14), // 12
        register_rows::RegisterBlock(0x108E, 14), // 13
        register_rows::RegisterBlock(0x109C, 14), // 14
        register_rows::RegisterBlock(0x10AA, 14), // 15
        register_rows::RegisterBlock(0x10B8, 14), // 16
        register_rows::RegisterBlock(0x10C6, 14), // 17
        register_rows::OneRegister(0x1600), // 18
        register_rows::OneRegister(0x1602), // 19
        register_rows::OneRegister(0x1604), // 20
        register_rows::OneRegister(0x1606), // 21
        register_rows::OneRegister(0x1608), // 22
        register_rows::OneRegister(0x160A), // 23
        register_rows::OneRegister(0x160C), // 24
        register_rows::OneRegister(0x160E), // 25
        register_rows::RegisterBlock(0x1300, 12), // 26
        register_rows::RegisterBlock(0x130C, 12), // 27
        register_rows::RegisterBlock(0x1318, 12), // 28
        register_rows::RegisterBlock(0x1324, 12), // 29
        register_rows::RegisterBlock(0x1330, 12), // 30
        register_rows::RegisterBlock(0x133C, 12), // 31
        register_rows::RegisterBlock(0x1348, 12), // 32
        register_rows::RegisterBlock(0x1354, 12), // 33
        register_rows::OneRegister(0x1120), // 34
        register_rows::OneRegister(0x1121), // 35
        register_rows::RegisterBlock(0x1122, 30), // 36
        register_rows::RegisterBlock(0x1140, 30), // 37
        register_rows::RegisterBlock(0x115E, 30), // 38
        register_rows::RegisterBlock(0x117C, 50), // 39
        register_rows::RegisterBlock(0x11E0, 50), // 40
        register_rows::OneRegister(0x8500), // 41
        register_rows::OneRegister(0x8501), // 42
        register_rows::OneRegister(0x8502), // 43
    },
    // device port 2
    std::array<RegisterEntry, PortRowCount>{
        register_rows::RegisterBlock(0x2000, 2), // 0
        register_rows::OneRegister(0x2002), // 1
        register_rows::OneRegister(0x2003), // 2
        register_rows::RegisterBlock(0x2010, 2), // 3
        register_rows::OneRegister(0x2012), // 4
        register_rows::OneRegister(0x2013), // 5
        register_rows::OneRegister(0x2014), // 6
        register_rows::RegisterBlock(0x2015, 15), // 7
        register_rows::OneRegister(0x2024), // 8
        register_rows::OneRegister(0x2025), // 9
        register_rows::RegisterBlock(0x2026, 15), // 10
        register_rows::OneRegister(0x2060), // 11
        register_rows::RegisterBlock(0x2080, 14), // 12
        register_rows::RegisterBlock(0x208E, 14), // 13
        register_rows::RegisterBlock(0x209C, 14), // 14
        register_rows::RegisterBlock(0x20AA, 14), // 15
        register_rows::RegisterBlock(0x20B8, 14), // 16
        register_rows::RegisterBlock(0x20C6, 14), // 17
        register_rows::OneRegister(0x2600), // 18
        register_rows::OneRegister(0x2602), // 19
        register_rows::OneRegister(0x2604), // 20
        register_rows::OneRegister(0x2606), // 21
        register_rows::OneRegister(0x2608), // 22
        register_rows::OneRegister(0x260A), // 23
        register_rows::OneRegister(0x260C), // 24
        register_rows::OneRegister(0x260E), // 25
        register_rows::RegisterBlock(0x2300, 12), // 26
        register_rows::RegisterBlock(0x230C, 12), // 27
        register_rows::RegisterBlock(0x2318, 12), // 28
        register_rows::RegisterBlock(0x2324, 12), // 29
        register_rows::RegisterBlock(0x2330, 12), // 30
        register_rows::RegisterBlock(0x233C, 12), // 31
        register_rows::RegisterBlock(0x2348, 12), // 32
        register_rows::RegisterBlock(0x2354, 12), // 33
        register_rows::OneRegister(0x2120), // 34
        register_rows::OneRegister(0x2121), // 35
        register_rows::RegisterBlock(0x2122, 30), // 36
        register_rows::RegisterBlock(0x2140, 30), // 37
        register_rows::RegisterBlock(0x215E, 30), // 38
        register_rows::RegisterBlock(0x217C, 50), // 39
        register_rows::RegisterBlock(0x21E0, 50), // 40
        register_rows::OneRegister(0x8500), // 41
        register_rows::OneRegister(0x8501), // 42
        register_rows::OneRegister(0x8502), // 43
    },
    // sensor port "--"
    std::array<RegisterEntry, PortRowCount>{
        register_rows::RegisterBlock(0x8000, 2), // 0
        register_rows::OneRegister(0x8002), // 1
        register_rows::OneRegister(0x8003), // 2
        register_rows::RegisterBlock(0x8010, 2), // 3
        register_rows::OneRegister(0x8012), // 4
        register_rows::OneRegister(0x8013), // 5
        register_rows::OneRegister(0x8014), // 6
        register_rows::RegisterBlock(0x8015, 15), // 7
        register_rows::OneRegister(0x8024), // 8
        register_rows::OneRegister(0x8025), // 9
        register_rows::RegisterBlock(0x8026, 15), // 10
        register_rows::OneRegister(0x1060), // 11
        register_rows::RegisterBlock(0x8080, 3), // 12
        register_rows::RegisterBlock(0x8400, 10), // 13
        register_rows::RegisterBlock(0x840A, 10), // 14
        register_rows::RegisterBlock(0x8414, 10), // 15
        register_rows::RegisterBlock(0x841E, 10), // 16
        register_rows::RegisterBlock(0x8428, 10), // 17
        register_rows::OneRegister(0x8600), // 18
        register_rows::OneRegister(0x8602), // 19
        register_rows::OneRegister(0x8604), // 20
        register_rows::OneRegister(0x8606), // 21
        register_rows::RegisterBlock(0x8480, 5), // 22
        register_rows::RegisterBlock(0x8485, 5), // 23
        register_rows::RegisterBlock(0x848A, 5), // 24
        register_rows::RegisterBlock(0x848F, 5), // 25
        register_rows::RegisterBlock(0x8800, 16), // 26
        register_rows::RegisterBlock(0x8810, 16), // 27
        register_rows::RegisterBlock(0x8820, 16), // 28
        register_rows::RegisterBlock(0x8830, 16), // 29
        register_rows::RegisterBlock(0x8840, 16), // 30
        register_rows::RegisterBlock(0x833C, 12), // 31
        register_rows::RegisterBlock(0x8348, 12), // 32
        register_rows::RegisterBlock(0x8354, 12), // 33
        register_rows::OneRegister(0x8120), // 34
        register_rows::OneRegister(0x8121), // 35
        register_rows::RegisterBlock(0x8122, 30), // 36
        register_rows::RegisterBlock(0x8140, 30), // 37
        register_rows::RegisterBlock(0x815E, 30), // 38
        register_rows::RegisterBlock(0x817C, 50), // 39
        register_rows::RegisterBlock(0x81E0, 50), // 40
        register_rows::OneRegister(0x8500), // 41
        register_rows::OneRegister(0x8501), // 42
        register_rows::OneRegister(0x8502), // 43
    },
    // clang-format on
}};

// Always addressed to BroadcastAddress.
inline constexpr std::array<RegisterEntry, BroadcastRowCount> BroadcastRegisterTable{{
    // clang-format off
    register_rows::CommandRegister(0x0000),  // 0  restart (value 0x0000)
    register_rows::CommandRegister(0x0001),  // 1  factory reset (value 0x0000)
    register_rows::OneRegister(0x0002),      // 2  WorkMode of device port 1
    register_rows::OneRegister(0x0003),      // 3  WorkMode of device port 2
    register_rows::OneRegister(0x8002),      // 4  WorkMode of the sensor port
    register_rows::OneRegister(0x0004),      // 5  Modbus_Slave_Address of device port 1
    register_rows::OneRegister(0x0005),      // 6  Modbus_Slave_Address of device port 2
    register_rows::OneRegister(0x0004),      // 7  Modbus_Slave_Address for the sensor port
    register_rows::RegisterBlock(0x0006, 2), // 8  Device_ID
    register_rows::OneRegister(0x0008),      // 9  (unused)
    register_rows::OneRegister(0x0009),      // 10 (unused)
    register_rows::InputBlock(0x0000, 1),    // 11 Product, Firmware
    register_rows::InputBlock(0x0001, 8),    // 12 Device_IMEI
    register_rows::InputBlock(0x0011, 10),   // 13 Device_SN
    register_rows::InputBlock(0x001B, 8),    // 14 SIM_IMSI
    register_rows::InputBlock(0x002B, 10),   // 15 SIM_ICCID
    register_rows::InputBlock(0x0035, 1),    // 16 SignalStrength
    register_rows::InputBlock(0x1000, 2),    // 17 temperature, humidity
    register_rows::OneRegister(0xFFFF),      // 18 configuration-mode switch
    register_rows::RegisterBlock(0xFFC1, 4), // 19 device class and connected port
    // clang-format on
}};

// Settle time after the first reply bytes of a read of the row arrived; zero for an index beyond
// the table (the builders refuse such an index, so nothing is ever awaited for it).
std::chrono::milliseconds PortReplyWait(std::size_t index);
std::chrono::milliseconds BroadcastReplyWait(std::size_t index);

namespace register_rows {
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
    for (std::size_t row = PortRow::ThresholdSwitch; row < PortRowCount; ++row) {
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
