/*
 * Checks the request frames that ModbusFrameBuilder writes into a caller's buffer, and the
 * requests it refuses. The helpers Read, BroadcastRead, Write and BroadcastWrite each supply a
 * buffer, call one builder function and turn the outcome into a Built, so cases compare hex text
 * and a result. Tables of named lambdas hold the calls and run them in a loop. The first test uses
 * literal CRCs; the second computes them with AppendCrc16, so it relies on that function being
 * right.
 */
#include "protocol/ModbusFrameBuilder.h"

#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

namespace kelsun {
namespace {

using test::Bytes;
using test::Hex;
using Builder = ModbusFrameBuilder;

// The frame a builder produced, as hex, or "refused".
struct Built {
    // The frame length in bytes, or a negative value when the builder refused.
    int result;
    std::string hex;
};

Built Read(std::uint8_t slave, std::size_t port, std::size_t index) {
    std::array<std::uint8_t, Builder::ReadFrameSize> out{};
    const int result = Builder::BuildReadRequest(slave, port, index, out);
    // A read frame has a fixed size, so the whole buffer is shown. On refusal the buffer is not
    // looked at.
    return {result, result < 0 ? "refused" : Hex(out)};
}

Built BroadcastRead(std::size_t index) {
    std::array<std::uint8_t, Builder::ReadFrameSize> out{};
    const int result = Builder::BuildBroadcastRead(index, out);
    return {result, result < 0 ? "refused" : Hex(out)};
}

Built Write(std::uint8_t slave, std::size_t port, std::size_t index,
            const std::vector<std::uint8_t>& data) {
    std::array<std::uint8_t, Builder::MaxWriteFrameSize> out{};
    const int result = Builder::BuildWriteRequest(slave, port, index, data, out);
    // Write frames vary in length, so the unused tail of the buffer is cut off. The sign is tested
    // first because a negative result converted to size_t would become a huge count.
    return {result, result < 0 ? "refused" : Hex(std::span(out).first(std::size_t(result)))};
}

Built BroadcastWrite(std::size_t index, const std::vector<std::uint8_t>& data) {
    std::array<std::uint8_t, Builder::MaxWriteFrameSize> out{};
    const int result = Builder::BuildBroadcastWrite(index, data, out);
    return {result, result < 0 ? "refused" : Hex(std::span(out).first(std::size_t(result)))};
}

// Data bytes 0, 1, 2, ... so that a frame shows which bytes it carried.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    return data;
}

// Accepts blanks between bytes but returns text in the same form as Built::hex, so the two can be
// compared directly.
std::string WithCrc(std::string_view hexWithoutCrc) {
    std::vector<std::uint8_t> frame = Bytes(hexWithoutCrc);
    frame.resize(frame.size() + Crc16Size);
    AppendCrc16(frame, frame.size() - Crc16Size);
    return Hex(frame);
}

struct FrameCase {
    std::string_view name;
    // Deferred so that the loop makes the call and can report it under the case's name.
    std::function<Built()> build;
    std::string expected; // hex of the whole frame
};

TEST(ModbusFrameBuilder, BuildsTheFramesTheDeviceExpects) {
    const std::array<FrameCase, 4> cases{{
        {"read port 1 row 0", [] { return Read(1, PortIndex::DevicePort1, 0); },
         "010310000002C0CB"},
        {"identification", [] { return BroadcastRead(BroadcastRow::Identification); },
         "FF040000000124 14"},
        {"write port 1 work mode",
         [] {
             return Write(1, PortIndex::DevicePort1, 1, {2, 0});
         },
         "0106100202002DAA"},
        {"enter configuration mode",
         [] {
             return BroadcastWrite(BroadcastRow::ConfigMode, {1, 1});
         },
         "FF06FFFF01015C60"},
    }};
    for (const FrameCase& c : cases) {
        const Built built = c.build();
        // Passing through Bytes and Hex removes blanks from the expected text; without it
        // "FF040000000124 14" would differ from a correct frame.
        const std::string expected = Hex(Bytes(c.expected));
        EXPECT_EQ(built.hex, expected) << c.name;
        // Two hex digits stand for one byte: 16 digits, result 8.
        EXPECT_EQ(built.result, static_cast<int>(expected.size() / 2)) << c.name;
    }
}

TEST(ModbusFrameBuilder, FramesCarryTheRowAndTheDataDerivedCount) {
    const std::vector<std::uint8_t> sixty = Counting(60);
    // The register quantity follows the data, not the row's full size: 60 bytes give 001E (30)
    // registers and byte count 3C, 100 bytes give 0032 (50) and 64. Five bytes make 5 / 2 = 2
    // registers, so the byte count is 04 and the last byte is left out. Reads carry the row's own
    // count, such as 000A for sensor row 13.
    const std::array<FrameCase, 7> cases{{
        {"sensor port row 13 reads its own register space",
         [] { return Read(7, PortIndex::SensorPort, 13); }, WithCrc("07 03 8400 000A")},
        {"device class, broadcast", [] { return BroadcastRead(BroadcastRow::DeviceClass); },
         WithCrc("FF 03 FFC1 0004")},
        {"device ID, four bytes, function 16",
         [] {
             return BroadcastWrite(BroadcastRow::DeviceId, {0xA1, 0xB2, 0xC3, 0xD4});
         },
         WithCrc("FF 10 0006 0002 04 A1B2C3D4")},
        {"5 bytes to a 15-register row: two registers, the fifth byte dropped",
         [] { return Write(1, PortIndex::DevicePort2, PortRow::NetRegPkgContent, Counting(5)); },
         WithCrc("01 10 2015 0002 04 00010203")},
        {"60 bytes fill row 36",
         [&] { return Write(2, PortIndex::DevicePort1, PortRow::ClientId, sixty); },
         WithCrc("02 10 1122 001E 3C" + Hex(sixty))},
        {"100 bytes make the longest frame",
         [] { return Write(3, PortIndex::DevicePort1, PortRow::PublishTopic, Counting(100)); },
         WithCrc("03 10 117C 0032 64" + Hex(Counting(100)))},
        {"sensor port row 22 is a function-16 row",
         [] { return Write(1, PortIndex::SensorPort, 22, Counting(10)); },
         WithCrc("01 10 8480 0005 0A" + Hex(Counting(10)))},
    }};
    for (const FrameCase& c : cases) {
        const Built built = c.build();
        EXPECT_EQ(built.hex, c.expected) << c.name;
        EXPECT_EQ(built.result, static_cast<int>(c.expected.size() / 2)) << c.name;
    }
    // 7 header bytes (slave, function, address, quantity, byte count), 60 data bytes and 2 of CRC
    // make 69.
    EXPECT_EQ(Write(2, 0, PortRow::ClientId, sixty).result, 69);
    // By the same sum 7 + 100 + 2 = 109, which ties MaxWriteFrameSize to the largest row, 50
    // registers.
    EXPECT_EQ(Write(3, 0, PortRow::PublishTopic, Counting(100)).result,
              static_cast<int>(Builder::MaxWriteFrameSize));
}

struct RefusalCase {
    std::string_view name;
    std::function<Built()> build;
};

TEST(ModbusFrameBuilder, RefusesWhatTheRowCannotTake) {
    // Three grounds for refusal are covered: a port or row index one past its table, a row without
    // the requested function, and data that does not fit the row. The counts serve as indexes here
    // because the last valid index is one less.
    const std::array<RefusalCase, 15> cases{{
        {"port read index 44", [] { return Read(1, 0, PortRowCount); }},
        {"port read of a port that does not exist", [] { return Read(1, PortCount, 0); }},
        {"broadcast read index 20", [] { return BroadcastRead(BroadcastRowCount); }},
        {"broadcast read of the restart command",
         [] { return BroadcastRead(BroadcastRow::Restart); }},
        {"broadcast read of the factory reset",
         [] { return BroadcastRead(BroadcastRow::FactoryReset); }},
        {"3 bytes to a one-register row",
         [] {
             // Dropping the odd byte would leave 2 that fit, yet this is refused: the given size
             // is held against the row's 2 bytes before any rounding down.
             return Write(1, 0, 1, {1, 2, 3});
         }},
        {"61 bytes to row 36", [] { return Write(1, 0, PortRow::ClientId, Counting(61)); }},
        {"port write index 44",
         [] {
             return Write(1, 0, PortRowCount, {0, 0});
         }},
        {"port write to a port that does not exist",
         [] {
             return Write(1, 3, 1, {0, 0});
         }},
        {"port write of no data", [] { return Write(1, 0, 1, {}); }},
        {"port write of half a register", [] { return Write(1, 0, 1, {7}); }},
        {"broadcast write index 20",
         [] {
             return BroadcastWrite(BroadcastRowCount, {0, 0});
         }},
        {"device ID with two bytes",
         [] {
             // This row needs its full 4 bytes, whereas a long port row such as NetRegPkgContent
             // accepts a shorter write.
             return BroadcastWrite(BroadcastRow::DeviceId, {1, 2});
         }},
        {"config mode with three bytes",
         [] {
             return BroadcastWrite(BroadcastRow::ConfigMode, {1, 1, 0});
         }},
        {"config mode with no data", [] { return BroadcastWrite(BroadcastRow::ConfigMode, {}); }},
    }};
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(c.build().result, Builder::Refused) << c.name;
    }
}

TEST(ModbusFrameBuilder, ReadOnlyBroadcastRowsCannotBeWritten) {
    // Relies on the rows from Identification to Readings being consecutive and lacking a write
    // function; a writable row inserted between them would break this test.
    for (std::size_t row = BroadcastRow::Identification; row <= BroadcastRow::Readings; ++row) {
        // Two bytes per register, exactly what the row holds, so the refusal cannot be blamed on
        // the data size.
        const auto exactSize = std::size_t{2} * BroadcastRegisterTable[row].count;
        EXPECT_EQ(BroadcastWrite(row, Counting(exactSize)).result, Builder::Refused) << row;
    }
}

} // namespace
} // namespace kelsun
