/*
 * Pins the CRC-16 functions to fixed frames and to BitwiseCrc16, which derives the same checksum
 * without tables. The fixed values anchor the polynomial and start value, while the comparison
 * walks the table-driven code through 256 leading bytes. The last two tests cover the CRC's place
 * in a frame: written after the body, then checked on receipt.
 */
#include "protocol/Crc16.h"

#include "protocol/BitwiseCrc16.h"
#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace kelsun {
namespace {

using test::Bytes;
using test::Hex;

struct CrcCase {
    std::string_view hex;
    std::uint16_t crc;
};

TEST(Crc16, KnownValues) {
    constexpr std::array<CrcCase, 7> cases{{
        {"313233343536373839", 0x4B37}, // the standard check value over "123456789"
        {"010300000002", 0x0BC4},
        {"FF0400000001", 0x1424},
        {"010310000002", 0xCBC0},
        {"FF06FFFF0101", 0x605C},
        {"010610020200", 0xAA2D},
        {"", 0xFFFF},
    }};
    for (const CrcCase& c : cases) {
        EXPECT_EQ(Crc16(Bytes(c.hex)), c.crc) << c.hex;
    }
}

TEST(Crc16, TablesAgreeWithBitwiseComputationForEveryByteValue) {
    for (int first = 0; first < 256; ++first) {
        const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(first),
                                                static_cast<std::uint8_t>(255 - first), 0x5A};
        ASSERT_EQ(Crc16(bytes), test::BitwiseCrc16(bytes)) << first;
        // The one-byte span isolates the first step from 0xFFFF; the three-byte one also checks
        // the state carried between bytes.
        ASSERT_EQ(Crc16(std::span(bytes).first(1)), test::BitwiseCrc16(std::span(bytes).first(1)))
            << first;
    }
}

TEST(AppendCrc16, PutsTheLowByteFirst) {
    std::array<std::uint8_t, 8> frame{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xEE, 0xEE};
    // 6 is the body length; the 0xEE bytes after it are overwritten, and the result counts them: 6
    // + 2 = 8.
    EXPECT_EQ(AppendCrc16(frame, 6), 8U);
    EXPECT_EQ(Hex(frame), "010300000002C40B");
}

TEST(EndsWithValidCrc16, AcceptsOnlyAnIntactFrame) {
    EXPECT_TRUE(EndsWithValidCrc16(Bytes("01 03 00 00 00 02 C4 0B")));
    EXPECT_FALSE(EndsWithValidCrc16(Bytes("01 03 00 00 00 02 0B C4"))); // bytes swapped
    EXPECT_FALSE(EndsWithValidCrc16(Bytes("01 03 00 00 00 03 C4 0B"))); // body changed
    // The CRC of an empty body is the start value 0xFFFF, so these bytes match arithmetically and
    // must be refused for their length.
    EXPECT_FALSE(EndsWithValidCrc16(Bytes("FF FF")));                   // no body at all
    EXPECT_FALSE(EndsWithValidCrc16(Bytes("")));
}

} // namespace
} // namespace kelsun
