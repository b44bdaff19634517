#include "monitor/HexCommand.h"

#include <gtest/gtest.h>

#include <utility>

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
        HexCommandCase{"0103 00", Bytes{0x01, 0x03, 0x00}},
        // Nothing left after cleaning: nothing to send.
        HexCommandCase{"", std::nullopt}, HexCommandCase{"   ", std::nullopt},
        // An odd digit or a character that is no hex digit (a leading colon, a tab) is refused
        // rather than dropped or made up.
        HexCommandCase{"0103 0", std::nullopt}, HexCommandCase{"7", std::nullopt},
        HexCommandCase{"A:0103", std::nullopt}, HexCommandCase{":0103", std::nullopt},
        HexCommandCase{"G1", std::nullopt}, HexCommandCase{"\t1", std::nullopt},
        HexCommandCase{"A B", Bytes{0xAB}}));

TEST(HexCommandRefusal, SaysWhyATextMakesNoFrame) {
    const std::string_view notHex = "发送内容只能输入十六进制数字0-9、A-F和空格，未发送";
    const std::string_view odd = "发送内容的十六进制数字个数为奇数：每个字节两位，未发送";
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"01 03 00 00 00 0A C5 CD", ""},
        {"", ""},
        {"0103 0", odd},
        {"1G", notHex},
        {"01 03,00", notHex},
        {"FF04:read id", ""},
    };
    for (const auto& [text, refusal] : cases) {
        EXPECT_EQ(HexCommandRefusal(text), refusal) << text;
    }
}

} // namespace
} // namespace kelsun
