#pragma once

#include "protocol/Crc16.h"
#include "protocol/RegisterTables.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// Builds the Modbus RTU request frames for the rows of PortRegisterTable and
// BroadcastRegisterTable. Stateless: every builder writes only into the caller's buffer and never
// allocates. Every builder returns the frame length in bytes, or Refused (-1) when it refuses;
// a refused frame must not be sent, and the buffer then holds nothing useful.
class ModbusFrameBuilder {
public:
    static constexpr int Refused = -1;

    // address, function, register address (2), register count (2), CRC (2)
    static constexpr std::size_t ReadFrameSize = 8;
    // address, function 16, register address (2), register count (2), byte count,
    // 2 × 50 registers, CRC (2): 7 + 100 + 2 = 109
    static constexpr std::size_t WriteHeaderSize = 7;
    static constexpr std::size_t MaxWriteFrameSize =
        WriteHeaderSize + 2 * MaxRowRegisters + Crc16Size;
    static_assert(MaxWriteFrameSize == 109);

    using ReadFrame = std::span<std::uint8_t, ReadFrameSize>;
    using WriteFrame = std::span<std::uint8_t, MaxWriteFrameSize>;

    // Read of row `index` of port `port` (0..2) from `slaveAddress`: returns 8, the frame length.
    // Refused when index >= PortRowCount or port >= PortCount.
    static int BuildReadRequest(std::uint8_t slaveAddress, std::size_t port, std::size_t index,
                                ReadFrame out);

    // Read of broadcast row `index` addressed to BroadcastAddress: returns 8, the frame length.
    // Refused when index >= BroadcastRowCount or the row cannot be read.
    static int BuildBroadcastRead(std::size_t index, ReadFrame out);

    // Write of `data` to row `index` of port `port` at `slaveAddress`. The row's count is only the
    // upper limit: the frame carries data.size() / 2 whole registers and an odd last byte is
    // dropped. Function 6 frames are 8 bytes, function 16 frames 7 + 2 × registers + 2.
    // Refused when index >= PortRowCount, port >= PortCount, data.size() > 2 × the row's count,
    // or data holds no whole register (fewer than 2 bytes).
    static int BuildWriteRequest(std::uint8_t slaveAddress, std::size_t port, std::size_t index,
                                 std::span<const std::uint8_t> data, WriteFrame out);

    // Write of broadcast row `index`: `data` must fill the row exactly (2 × count bytes).
    // Refused when index >= BroadcastRowCount, the row cannot be written, or the size differs.
    static int BuildBroadcastWrite(std::size_t index, std::span<const std::uint8_t> data,
                                   WriteFrame out);
};

} // namespace kelsun
