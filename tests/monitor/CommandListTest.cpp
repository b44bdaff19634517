#include "monitor/CommandList.h"

#include "monitor/HexCommand.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using Items = std::vector<std::string>;

// "读取ID" in code page 936: 读 = B6 C1, 取 = C8 A1.
constexpr std::string_view kReadIdGbk = "\xB6\xC1\xC8\xA1ID";

Items ItemsOf(std::string_view file) {
    return ParseCommandList(file).items;
}

TEST(ParseCommandList, EveryLineIsAnItemInFileOrderEmptyLinesIncluded) {
    const std::string file = "FF 04 0000 0001 2414:" + std::string(kReadIdGbk) +
                             "\r\n\r\n01 03 00 00 00 0A C5 CD\r\n:0103\r\n";
    EXPECT_EQ(ItemsOf(file), (Items{"FF 04 0000 0001 2414:" + std::string(kReadIdGbk), "",
                                    "01 03 00 00 00 0A C5 CD", ":0103"}));
}

TEST(ParseCommandList, LineEndsAndTheLastLine) {
    EXPECT_EQ(ItemsOf(""), Items{});
    EXPECT_EQ(ItemsOf("\n"), Items{""});
    EXPECT_EQ(ItemsOf("0103\n0104"), (Items{"0103", "0104"}));
    EXPECT_EQ(ItemsOf("0103\n\n"), (Items{"0103", ""}));
    // A lone carriage return inside a line is text, as in any text-mode read.
    EXPECT_EQ(ItemsOf("01\r03\r\n"), Items{"01\r03"});
}

// Only "\n" and "\r\n" end lines: a lone "\r" at the very end of the file is text too.
TEST(ParseCommandList, ALoneCarriageReturnAtTheEndOfTheFileIsKept) {
    EXPECT_EQ(ItemsOf("0103\n0104\r"), (Items{"0103", "0104\r"}));
    EXPECT_EQ(ItemsOf("\r"), Items{"\r"});
    EXPECT_EQ(ItemsOf("0103\r\n"), Items{"0103"});
}

TEST(ParseCommandList, KeepsTheFirstThousandCommandsAndCountsTheRest) {
    std::string file;
    for (int line = 1; line <= 1500; ++line) {
        file += "FF04" + std::to_string(line) + "\r\n";
    }
    const CommandList list = ParseCommandList(file);
    ASSERT_EQ(list.items.size(), kMaxCommandListItems);
    EXPECT_EQ(list.items.front(), "FF041");
    EXPECT_EQ(list.items.back(), "FF041000");
    EXPECT_EQ(list.beyondLimit, 500u);
    EXPECT_EQ(list.firstBeyondLimitLine, 1001u);
    EXPECT_EQ(list.tooLong, 0u);
    EXPECT_EQ(CommandListStatus(list),
              "cmdlist.txt 中第 1001 行起的 500 行超出 1000 条的上限，未载入");
}

TEST(ParseCommandList, LeavesOutLinesLongerThanAFrameCanBe) {
    // The longest frame, written with blanks and a description, fits; one byte more does not.
    std::string longest;
    for (std::size_t byte = 0; byte < kMaxCommandFrameBytes; ++byte) {
        longest += byte == 0 ? "01" : " 01";
    }
    const std::string described =
        longest + ":" + std::string(kMaxCommandLineBytes - longest.size() - 1, 'd');
    ASSERT_EQ(described.size(), kMaxCommandLineBytes);
    const std::string frameTooLong = longest + " 02";
    const std::string lineTooLong = "0103:" + std::string(kMaxCommandLineBytes, 'd');

    const CommandList list =
        ParseCommandList("0103\r\n" + described + "\r\n" + frameTooLong + "\n" + lineTooLong +
                         "\r\n" + "0104" + std::string(10 * kMaxCommandLineBytes, ' '));
    EXPECT_EQ(list.items, (Items{"0103", described}));
    EXPECT_EQ(list.tooLong, 3u);
    EXPECT_EQ(list.firstTooLongLine, 3u);
    EXPECT_EQ(list.beyondLimit, 0u);
    EXPECT_EQ(
        CommandListStatus(list),
        "cmdlist.txt 中第 3 行起共 3 条指令过长（一行至多 1024 字节，一帧至多 256 字节），未载入");
    EXPECT_EQ(CommandListStatus(ParseCommandList("0103\n")), "");
}

// However the file is cut into pieces, and wherever a line end falls, the list is the same.
TEST(CommandListReader, PiecesGiveTheSameListAsTheWholeFile) {
    std::string file = "0103\r\n\r\n" + std::string(kMaxCommandLineBytes, '1') + "\r\n" +
                       std::string(kMaxCommandLineBytes + 1, '2') + "\r\nlast\r";
    const CommandList whole = ParseCommandList(file);
    EXPECT_EQ(whole.items.size(), 3u);
    EXPECT_EQ(whole.tooLong, 2u); // 1024 digits are a 512-byte frame
    for (const std::size_t size : {1u, 2u, 3u, 7u, 1025u, 1026u}) {
        CommandListReader reader;
        for (std::size_t at = 0; at < file.size(); at += size) {
            reader.Feed(std::string_view(file).substr(at, size));
        }
        const CommandList pieces = reader.Finish();
        EXPECT_EQ(pieces.items, whole.items) << size;
        EXPECT_EQ(pieces.tooLong, whole.tooLong) << size;
    }
}

TEST(ParseCommandList, ListedGbkCommandSendsOnlyItsFrame) {
    const Items items = ItemsOf("FF 04 0000 0001 2414:" + std::string(kReadIdGbk) + "\n");
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(HexCommandFrame(items[0]),
              (std::vector<std::uint8_t>{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14}));
}

} // namespace
} // namespace kelsun
