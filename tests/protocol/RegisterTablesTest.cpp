/*
 * Checks the port and broadcast register tables against a second, hand-written copy of the
 * device's register map. Port rows are described as runs, which the test expands into single rows
 * and compares for each port, along with the reply wait of each row. Broadcast rows are listed one
 * by one. A change to a register has to be made both in the table and here, or these tests fail.
 */
#include "protocol/RegisterTables.h"

#include <gtest/gtest.h>

#include <array>

namespace kelsun {
namespace {

constexpr std::uint8_t Fn3 = ModbusFunction::ReadHoldingRegisters;
constexpr std::uint8_t Fn4 = ModbusFunction::ReadInputRegisters;
constexpr std::uint8_t Fn6 = ModbusFunction::WriteSingleRegister;
constexpr std::uint8_t Fn16 = ModbusFunction::WriteMultipleRegisters;
// Stands in a read or write column for a row that does not offer that direction.
constexpr std::uint8_t None = ModbusFunction::NotSupported;

// The device's register map, written out as runs of rows whose addresses step evenly from a
// base, per port (device port 1, device port 2, sensor port).
struct PortRun {
    std::size_t first;
    // Inclusive, so a single row has first equal to last.
    std::size_t last;
    std::array<std::uint16_t, PortCount> base;
    // Registers between one row's address and the next. It can exceed the count: device rows 18 to
    // 21 hold 1 register but lie 2 apart.
    std::array<std::uint16_t, PortCount> step;
    // Registers per row, which may differ by port: row 12 has 14 on the device ports and 3 on the
    // sensor port.
    std::array<std::uint8_t, PortCount> count;
    std::array<std::uint8_t, PortCount> write;
    // Expected reply wait in milliseconds; one value for the three ports, since PortReplyWait
    // takes no port.
    int settleMs;
};

constexpr std::array<std::uint8_t, PortCount> Fn6All{Fn6, Fn6, Fn6};
constexpr std::array<std::uint8_t, PortCount> Fn16All{Fn16, Fn16, Fn16};
// For runs of a single row, where the offset within the run is 0.
constexpr std::array<std::uint16_t, PortCount> NoStep{0, 0, 0};

constexpr std::array<std::uint8_t, PortCount> Count(std::uint8_t all) {
    return {all, all, all};
}

// clang-format off
constexpr std::array<PortRun, 28> DevicePortRegisterRuns{{
    {0,  0,  {0x1000, 0x2000, 0x8000}, NoStep, Count(2), Fn16All, 20},
    {1,  1,  {0x1002, 0x2002, 0x8002}, NoStep, Count(1), Fn6All, 20},
    {2,  2,  {0x1003, 0x2003, 0x8003}, NoStep, Count(1), Fn6All, 20},
    {3,  3,  {0x1010, 0x2010, 0x8010}, NoStep, Count(2), Fn16All, 20},
    {4,  4,  {0x1012, 0x2012, 0x8012}, NoStep, Count(1), Fn6All, 20},
    {5,  5,  {0x1013, 0x2013, 0x8013}, NoStep, Count(1), Fn6All, 20},
    {6,  6,  {0x1014, 0x2014, 0x8014}, NoStep, Count(1), Fn6All, 20},
    {7,  7,  {0x1015, 0x2015, 0x8015}, NoStep, Count(15), Fn16All, 50},
    {8,  8,  {0x1024, 0x2024, 0x8024}, NoStep, Count(1), Fn6All, 20},
    {9,  9,  {0x1025, 0x2025, 0x8025}, NoStep, Count(1), Fn6All, 20},
    {10, 10, {0x1026, 0x2026, 0x8026}, NoStep, Count(15), Fn16All, 50},
    {11, 11, {0x1060, 0x2060, 0x1060}, NoStep, Count(1), Fn6All, 20},
    {12, 12, {0x1080, 0x2080, 0x8080}, NoStep, {14, 14, 3}, Fn16All, 50},
    {13, 17, {0x108E, 0x208E, 0x8400}, {14, 14, 10}, {14, 14, 10}, Fn16All, 50},
    {18, 21, {0x1600, 0x2600, 0x8600}, {2, 2, 2}, Count(1), Fn6All, 50},
    {22, 25, {0x1608, 0x2608, 0x8480}, {2, 2, 5}, {1, 1, 5}, {Fn6, Fn6, Fn16}, 50},
    {26, 30, {0x1300, 0x2300, 0x8800}, {12, 12, 16}, {12, 12, 16}, Fn16All, 50},
    {31, 33, {0x133C, 0x233C, 0x833C}, {12, 12, 12}, Count(12), Fn16All, 50},
    {34, 34, {0x1120, 0x2120, 0x8120}, NoStep, Count(1), Fn6All, 20},
    {35, 35, {0x1121, 0x2121, 0x8121}, NoStep, Count(1), Fn6All, 20},
    {36, 36, {0x1122, 0x2122, 0x8122}, NoStep, Count(30), Fn16All, 110},
    {37, 37, {0x1140, 0x2140, 0x8140}, NoStep, Count(30), Fn16All, 110},
    {38, 38, {0x115E, 0x215E, 0x815E}, NoStep, Count(30), Fn16All, 110},
    {39, 39, {0x117C, 0x217C, 0x817C}, NoStep, Count(50), Fn16All, 110},
    {40, 40, {0x11E0, 0x21E0, 0x81E0}, NoStep, Count(50), Fn16All, 110},
    {41, 41, {0x8500, 0x8500, 0x8500}, NoStep, Count(1), Fn6All, 0},
    {42, 42, {0x8501, 0x8501, 0x8501}, NoStep, Count(1), Fn6All, 0},
    {43, 43, {0x8502, 0x8502, 0x8502}, NoStep, Count(1), Fn6All, 0},
}};
// clang-format on

TEST(PortRegisterTable, EveryRowMatchesTheDeviceRegisterMap) {
    std::size_t nextRow = 0;
    for (const PortRun& run : DevicePortRegisterRuns) {
        // Each run must begin right after the previous one, so a gap or overlap stops the test
        // before rows are compared with the wrong run.
        ASSERT_EQ(run.first, nextRow) << "the runs must cover every row once";
        for (std::size_t row = run.first; row <= run.last; ++row) {
            const auto k = static_cast<std::uint16_t>(row - run.first);
            for (std::size_t port = 0; port < PortCount; ++port) {
                const RegisterEntry& entry = PortRegisterTable[port][row];
                SCOPED_TRACE(testing::Message() << "port " << port << " row " << row);
                // Sensor row 14 is k = 1 in the run from 13, so 0x8400 + 10 * 1 = 0x840A; port 1
                // row 30 is k = 4, so 0x1300 + 12 * 4 = 0x1330.
                EXPECT_EQ(entry.address, run.base[port] + run.step[port] * k);
                EXPECT_EQ(entry.count, run.count[port]);
                EXPECT_EQ(entry.readFunction, Fn3);
                EXPECT_EQ(entry.writeFunction, run.write[port]);
            }
            // Outside the port loop because the wait depends on the row alone.
            EXPECT_EQ(PortReplyWait(row).count(), run.settleMs) << "row " << row;
        }
        nextRow = run.last + 1;
    }
    // Catches a run list that stops early, which the check at the start of each run cannot see.
    EXPECT_EQ(nextRow, PortRowCount);
}

TEST(PortRegisterTable, ThresholdRowsAreTheSameRegistersInEveryPort) {
    for (std::size_t row = PortRow::ThresholdSwitch; row <= PortRow::HumidityLimits; ++row) {
        // Port 0 is the reference, so the comparison starts at 1. Writing a threshold through one
        // port therefore changes it for the others too.
        for (std::size_t port = 1; port < PortCount; ++port) {
            EXPECT_EQ(PortRegisterTable[port][row].address, PortRegisterTable[0][row].address);
        }
    }
}

// One row of the broadcast map. Addresses may repeat: 0x0000 is both the restart command, written
// with function 6, and the identification, read with function 4, which Modbus keeps in separate
// register spaces.
struct ExpectedBroadcastRow {
    std::uint16_t address;
    std::uint8_t count;
    std::uint8_t read;
    std::uint8_t write;
    int settleMs;
};

// clang-format off
constexpr std::array<ExpectedBroadcastRow, BroadcastRowCount> DeviceBroadcastRegisters{{
    {0x0000, 1, None, Fn6, 20},  {0x0001, 1, None, Fn6, 20},  {0x0002, 1, Fn3, Fn6, 20},
    {0x0003, 1, Fn3, Fn6, 20},   {0x8002, 1, Fn3, Fn6, 20},   {0x0004, 1, Fn3, Fn6, 20},
    {0x0005, 1, Fn3, Fn6, 20},   {0x0004, 1, Fn3, Fn6, 20},   {0x0006, 2, Fn3, Fn16, 20},
    {0x0008, 1, Fn3, Fn6, 20},   {0x0009, 1, Fn3, Fn6, 20},   {0x0000, 1, Fn4, None, 20},
    {0x0001, 8, Fn4, None, 20},  {0x0011, 10, Fn4, None, 20}, {0x001B, 8, Fn4, None, 20},
    {0x002B, 10, Fn4, None, 20}, {0x0035, 1, Fn4, None, 20},  {0x1000, 2, Fn4, None, 20},
    {0xFFFF, 1, Fn3, Fn6, 20},   {0xFFC1, 4, Fn3, Fn16, 50},
}};
// clang-format on

TEST(BroadcastRegisterTable, EveryRowMatchesTheDeviceRegisterMap) {
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        // The row index is the link between both arrays, so the expected list must keep the
        // table's order.
        const ExpectedBroadcastRow& expected = DeviceBroadcastRegisters[row];
        const RegisterEntry& entry = BroadcastRegisterTable[row];
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(entry.address, expected.address);
        EXPECT_EQ(entry.count, expected.count);
        // None is expected for rows 0 and 1, the restart and factory reset commands, which can be
        // written but not read.
        EXPECT_EQ(entry.readFunction, expected.read);
        // Here None marks rows 11 to 17, the input registers.
        EXPECT_EQ(entry.writeFunction, expected.write);
        EXPECT_EQ(BroadcastReplyWait(row).count(), expected.settleMs);
    }
}

TEST(ReplyWait, IndexBeyondTheTableWaitsNothing) {
    // The count is the first index past the table; it must yield a zero wait rather than read
    // beyond the end.
    EXPECT_EQ(PortReplyWait(PortRowCount).count(), 0);
    EXPECT_EQ(BroadcastReplyWait(BroadcastRowCount).count(), 0);
}

} // namespace
} // namespace kelsun
