/*
 * Turns rows of the register tables into Modbus request bytes in the caller's buffer. The public
 * builders check the indexes, the row's function and the data size, then pass the row to one of
 * two shared encoders, which check nothing themselves. A new builder must therefore make the same
 * checks before it calls them.
 */
#include "protocol/ModbusFrameBuilder.h"

#include "common/BigEndian.h"

#include <algorithm>

namespace kelsun {
namespace {

constexpr std::size_t BytesPerRegister = 2;
constexpr std::size_t SingleWriteHeaderSize = 4; // address, function 6, register address (2)

// Row 0 of device port 1 at slave 1 becomes 01 03 10 00 00 02 plus the CRC, 8 bytes in all.
int BuildRead(std::uint8_t slaveAddress, const RegisterEntry& row,
              ModbusFrameBuilder::ReadFrame out) {
    out[0] = slaveAddress;
    out[1] = row.readFunction;
    WriteU16BE(&out[2], row.address);
    WriteU16BE(&out[4], row.count);
    return static_cast<int>(AppendCrc16(out, 6));
}

// `data` holds whole registers only and fits the row.
int BuildWrite(std::uint8_t slaveAddress, const RegisterEntry& row,
               std::span<const std::uint8_t> data, ModbusFrameBuilder::WriteFrame out) {
    out[0] = slaveAddress;
    out[1] = row.writeFunction;
    WriteU16BE(&out[2], row.address);
    // A function 6 frame has no register count or byte count, so its data starts at byte 4;
    // function 16 moves the start to byte 7.
    std::size_t length = SingleWriteHeaderSize;
    if (row.writeFunction == ModbusFunction::WriteMultipleRegisters) {
        const std::size_t registers = data.size() / BytesPerRegister;
        WriteU16BE(&out[4], static_cast<std::uint16_t>(registers));
        // The byte count fits one byte because a row has at most 50 registers, which makes 100
        // bytes.
        out[6] = static_cast<std::uint8_t>(data.size());
        length = ModbusFrameBuilder::WriteHeaderSize;
    }
    std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(length));
    // Four data bytes under function 16 give 7 + 4 + 2 = 13 bytes; one register under function 6
    // gives 4 + 2 + 2 = 8.
    return static_cast<int>(AppendCrc16(out, length + data.size()));
}

bool IsWritable(const RegisterEntry& row) {
    return row.writeFunction == ModbusFunction::WriteSingleRegister ||
           row.writeFunction == ModbusFunction::WriteMultipleRegisters;
}

} // namespace

int ModbusFrameBuilder::BuildReadRequest(std::uint8_t slaveAddress, std::size_t port,
                                         std::size_t index, ReadFrame out) {
    if (port >= PortCount || index >= PortRowCount) {
        return Refused;
    }
    // The read function needs no check here: every port row is defined as a holding-register row,
    // unlike the broadcast command rows.
    return BuildRead(slaveAddress, PortRegisterTable[port][index], out);
}

int ModbusFrameBuilder::BuildBroadcastRead(std::size_t index, ReadFrame out) {
    // The index is compared first, so the table is not accessed out of range.
    if (index >= BroadcastRowCount ||
        BroadcastRegisterTable[index].readFunction == ModbusFunction::NotSupported) {
        return Refused;
    }
    return BuildRead(BroadcastAddress, BroadcastRegisterTable[index], out);
}

int ModbusFrameBuilder::BuildWriteRequest(std::uint8_t slaveAddress, std::size_t port,
                                          std::size_t index, std::span<const std::uint8_t> data,
                                          WriteFrame out) {
    if (port >= PortCount || index >= PortRowCount) {
        return Refused;
    }
    const RegisterEntry& row = PortRegisterTable[port][index];
    // A write of no whole register would be a malformed frame that no device can act on.
    if (!IsWritable(row) || data.size() > BytesPerRegister * row.count ||
        data.size() < BytesPerRegister) {
        return Refused;
    }
    // Five bytes for a three-register row are cut to four and sent as two registers. On a
    // one-register row only exactly two bytes pass the checks above.
    return BuildWrite(slaveAddress, row, data.first(data.size() - data.size() % BytesPerRegister),
                      out);
}

int ModbusFrameBuilder::BuildBroadcastWrite(std::size_t index, std::span<const std::uint8_t> data,
                                            WriteFrame out) {
    if (index >= BroadcastRowCount) {
        return Refused;
    }
    const RegisterEntry& row = BroadcastRegisterTable[index];
    // The exact size leaves no odd byte to trim and also refuses empty data, as every row has at
    // least one register; the device ID row, for example, takes four bytes.
    if (!IsWritable(row) || data.size() != BytesPerRegister * row.count) {
        return Refused;
    }
    return BuildWrite(BroadcastAddress, row, data, out);
}

} // namespace kelsun
