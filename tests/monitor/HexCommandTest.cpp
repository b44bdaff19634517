#include "monitor/HexCommand.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct HexCommandCase {
    std::string_view text;
    std::optional<Bytes> frame;
};

class HexCommandFrameTest : public testing::TestWithParam<HexCommandCase> {};

TEST_P(HexCommandFrameTest, BuildsTheBytesSent) {
    EXPECT_EQ(HexCommandFrame(GetParam().text), GetParam().frame) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexCommandFrameTest,
    testing::Values(
        // Spaces anywhere, either case of digits.
        HexCommandCase{"01 03 00 00 00 0A C5 CD",
                       Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
        HexCommandCase{" ff0 4 ", Bytes{0xFF, 0x04}},
        // Only the part before the first colon is sent; the description may hold anything.
        HexCommandCase{"FF 04 0000 0001 2414:read id: 12",
                       Bytes{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14}},
        HexCommandCase{"0103 :", Bytes{0x01, 0x03}},
        // A leading colon is no separator, not even for a later one: ":0103" pairs as ":0",
        // "10" (its odd "3" dropped) and ":01:xy" as ":0", "1:", "xy" (a colon counts 32).
        HexCommandCase{":0103", Bytes{0x00, 0x10}},
        HexCommandCase{":01:xy", Bytes{0x00, 0x30, 0x20}},
        // An odd last character is dropped.
        HexCommandCase{"0103 0", Bytes{0x01, 0x03}},
        HexCommandCase{"0103 00", Bytes{0x01, 0x03, 0x00}}, HexCommandCase{"123", Bytes{0x12}},
        // Non-hex characters count as 32; only " " is removed, a tab stays.
        HexCommandCase{"G1", Bytes{0x01}}, HexCommandCase{"1G", Bytes{0x30}},
        HexCommandCase{"\t1", Bytes{0x01}},
        // Fewer than two characters after cleaning: nothing to send.
        HexCommandCase{"", std::nullopt}, HexCommandCase{"   ", std::nullopt},
        HexCommandCase{"7", std::nullopt}, HexCommandCase{"A:0103", std::nullopt},
        HexCommandCase{"A B", Bytes{0xAB}}));

} // namespace
} // namespace kelsun
