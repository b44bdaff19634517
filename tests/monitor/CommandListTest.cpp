#include "monitor/CommandList.h"

#include "monitor/HexCommand.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using Items = std::vector<std::string>;

// "读取ID" in code page 936: 读 = B6 C1, 取 = C8 A1.
constexpr std::string_view kReadIdGbk = "\xB6\xC1\xC8\xA1ID";

TEST(ParseCommandList, EveryLineIsAnItemInFileOrderEmptyLinesIncluded) {
    const std::string file = "FF 04 0000 0001 2414:" + std::string(kReadIdGbk) +
                             "\r\n\r\n01 03 00 00 00 0A C5 CD\r\n:0103\r\n";
    EXPECT_EQ(ParseCommandList(file), (Items{"FF 04 0000 0001 2414:" + std::string(kReadIdGbk), "",
                                             "01 03 00 00 00 0A C5 CD", ":0103"}));
}

TEST(ParseCommandList, LineEndsAndTheLastLine) {
    EXPECT_EQ(ParseCommandList(""), Items{});
    EXPECT_EQ(ParseCommandList("\n"), Items{""});
    EXPECT_EQ(ParseCommandList("0103\n0104"), (Items{"0103", "0104"}));
    EXPECT_EQ(ParseCommandList("0103\n\n"), (Items{"0103", ""}));
    // A lone carriage return inside a line is text, as in any text-mode read.
    EXPECT_EQ(ParseCommandList("01\r03\r\n"), Items{"01\r03"});
}

TEST(ParseCommandList, ListedGbkCommandSendsOnlyItsFrame) {
    const Items items = ParseCommandList("FF 04 0000 0001 2414:" + std::string(kReadIdGbk) + "\n");
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(HexCommandFrame(items[0]),
              (std::vector<std::uint8_t>{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14}));
}

} // namespace
} // namespace kelsun
