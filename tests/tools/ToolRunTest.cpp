// The tool window's calculations and test exchanges, without the window.
#include "FakeExchange.h"

#include "protocol/Crc16.h"
#include "tools/LoopInterval.h"
#include "tools/RvKeySettings.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One run of a tool that calculates without the device. An absent check or result differs from an
// empty string: absent leaves the box alone, while an empty string would clear it.
struct LocalToolCase {
    const char* name;
    int tool;
    ToolInputs inputs;
    std::string echo;
    std::optional<std::string> check;  // nothing: the box keeps its text
    std::optional<std::string> result; // nothing: the box keeps its text
};

class LocalToolTest : public ::testing::TestWithParam<LocalToolCase> {};

TEST_P(LocalToolTest, ShowsTheJoinedInputTheCheckValueAndTheResult) {
    const LocalToolCase& c = GetParam();
    test::FakeExchange exchange;
    // An empty RvKeyLoad is enough, as these tools must work without any encryption keys.
    const ToolOutcome outcome = RunTool(c.tool, c.inputs, exchange, RvKeyLoad{});
    EXPECT_EQ(outcome.echo, c.echo);
    EXPECT_EQ(outcome.check, c.check);
    // ASSERT is needed here: the block below reads the result's text and must not run when the
    // tool gave none.
    ASSERT_EQ(outcome.result.has_value(), c.result.has_value());
    if (c.result) {
        EXPECT_EQ(outcome.result->text, *c.result);
        EXPECT_FALSE(outcome.result->utf8);
    }
    EXPECT_TRUE(exchange.sent.empty());
}

// These values are the tool numbers RunTool expects. The tests further down pass 5 for the DN-DP
// read and 6 for the remote configuration directly.
constexpr int kCrc = 0;
constexpr int kHexToAscii = 1;
constexpr int kAsciiToHex = 2;
// The byte that brings the sum to 0 modulo 256: 01 + 02 = 03 gives FD, and FF + 01 = 0x100 gives
// 00.
constexpr int kChecksum = 3;
// Appends a check digit to seven characters, counted after joining the inputs; with six or eight
// nothing is shown.
constexpr int kDeviceNumber = 4;

// Blanks are removed and the four inputs joined before any tool sees them, so "0103 ", "0000", "
// 00", "0 2" equals one input 010300000002. A tab is not removed: its code 9 is padded with a
// blank to two places, giving "41 962". The CRC value is 0x0BC4, shown low byte first as C40B.
// Tool number -1 just passes the joined text on.
INSTANTIATE_TEST_SUITE_P(
    Tools, LocalToolTest,
    ::testing::Values(
        LocalToolCase{"CrcAppendedLowByteFirst",
                      kCrc,
                      {{"010300000002", "", "", ""}},
                      "010300000002",
                      "C40B",
                      "010300000002C40B"},
        LocalToolCase{"CrcOverBlanksAndAllFourInputs",
                      kCrc,
                      {{"0103 ", "0000", " 00", "0 2"}},
                      "010300000002",
                      "C40B",
                      "010300000002C40B"},
        LocalToolCase{"CrcOddLengthStops", kCrc, {{"01030", "", "", ""}}, "01030", {}, {}},
        LocalToolCase{"CrcEmptyStops", kCrc, {{"", " ", "", ""}}, "", {}, {}},
        LocalToolCase{
            "HexToCharacters", kHexToAscii, {{"4142", "43", "", ""}}, "414243", {}, "ABC"},
        LocalToolCase{"HexToCharactersOddStops", kHexToAscii, {{"414", "", "", ""}}, "414", {}, {}},
        LocalToolCase{
            "CharactersToHexWithoutBlanks", kAsciiToHex, {{"A B", "", "", ""}}, "AB", {}, "4142"},
        LocalToolCase{"ControlCharacterIsBlankAndDigit",
                      kAsciiToHex,
                      {{"A\tb", "", "", ""}},
                      "A\tb",
                      {},
                      "41 962"},
        LocalToolCase{"CharactersToHexEmptyStops", kAsciiToHex, {{"", "", "", ""}}, "", {}, {}},
        LocalToolCase{"NegatedByteSum", kChecksum, {{"0102", "", "", ""}}, "0102", "FD", "0102FD"},
        LocalToolCase{
            "ByteSumZeroGivesZero", kChecksum, {{"FF01", "", "", ""}}, "FF01", "00", "FF0100"},
        LocalToolCase{"ChecksumOddStops", kChecksum, {{"010", "", "", ""}}, "010", {}, {}},
        LocalToolCase{
            "CheckDigit", kDeviceNumber, {{"1234567", "", "", ""}}, "1234567", "1", "12345671"},
        LocalToolCase{"CheckDigitAcrossInputsAndBlanks",
                      kDeviceNumber,
                      {{"123", " 45", "6", "7"}},
                      "1234567",
                      "1",
                      "12345671"},
        LocalToolCase{"NonDigitsCountZero",
                      kDeviceNumber,
                      {{"99x99x9", "", "", ""}},
                      "99x99x9",
                      "0",
                      "99x99x90"},
        LocalToolCase{"SixCharactersChangeNothing",
                      kDeviceNumber,
                      {{"123456", "", "", ""}},
                      "123456",
                      {},
                      {}},
        LocalToolCase{"EightCharactersChangeNothing",
                      kDeviceNumber,
                      {{"12345678", "", "", ""}},
                      "12345678",
                      {},
                      {}},
        LocalToolCase{"NoToolShowsTheJoinedText", -1, {{"ab", "c d", "", ""}}, "abcd", {}, "abcd"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Modbus request to address FF: function 04, start register 0, 8 registers, then the CRC with
// its low byte first. The matching reply announces 16 data bytes, 0x10.
const Bytes kReadFmInfo{0xFF, 0x04, 0x00, 0x00, 0x00, 0x08, 0xE4, 0x12};

// Two requests in a row: the first asks for the address, the second uses it. The address is byte 5
// of the reply, after three header bytes and the two bytes of register 0.
TEST(DnDpReadTest, ShowsTheFoundAddressAndReadsItsSensorRegisters) {
    test::FakeExchange exchange;
    // FF 04 10, input register 0 = 00 C2, register 1 high byte = the device address 2A
    exchange.replies.push_back({0xFF, 0x04, 0x10, 0x00, 0xC2, 0x2A, 0x00, 0x11, 0x22});
    // Only one reply is queued, so the second request goes unanswered; the address must be shown
    // all the same.
    const ToolOutcome outcome = RunTool(5, {{"12", "", "", ""}}, exchange, RvKeyLoad{});

    ASSERT_EQ(exchange.sent.size(), 2U);
    EXPECT_EQ(exchange.sent[0], kReadFmInfo);
    EXPECT_TRUE(EndsWithValidCrc16(exchange.sent[0]));
    // The first six bytes are compared exactly and the last two only through the CRC check, so no
    // CRC constant is needed here.
    const Bytes readSensor(exchange.sent[1].begin(), exchange.sent[1].begin() + 6);
    // Address 2A from the reply, function 04, start register 0x1121, two registers.
    EXPECT_EQ(readSensor, (Bytes{0x2A, 0x04, 0x11, 0x21, 0x00, 0x02}));
    EXPECT_EQ(exchange.sent[1].size(), 8U);
    EXPECT_TRUE(EndsWithValidCrc16(exchange.sent[1]));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, "DN-DP设备地址.....2A");
    EXPECT_TRUE(outcome.result->utf8);
    EXPECT_EQ(outcome.echo, "12");
}

// With no address there is nothing to ask, so the first request remains the only one and the
// result box gets the joined input.
TEST(DnDpReadTest, WithoutAnAnswerShowsTheInputAndSendsNothingMore) {
    test::FakeExchange exchange;
    const ToolOutcome outcome = RunTool(5, {{"ab", "", "", ""}}, exchange, RvKeyLoad{});
    EXPECT_EQ(exchange.sent, (std::vector<Bytes>{kReadFmInfo}));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, "ab");
}

TEST(DnDpReadTest, AReplyTooShortToHoldAnAddressSendsNoGuess) {
    test::FakeExchange exchange;
    // A Modbus exception reply has the top bit of the function code set, 04 becoming 84. Five
    // bytes end just before byte 5, where the address would be.
    exchange.replies.push_back({0xFF, 0x84, 0x02, 0x00, 0x00});
    const ToolOutcome outcome = RunTool(5, {}, exchange, RvKeyLoad{});
    EXPECT_EQ(exchange.sent.size(), 1U);
    ASSERT_TRUE(outcome.result);
    // The failure is explained by a message, unlike the case without any reply, which shows the
    // input.
    EXPECT_TRUE(outcome.result->utf8);
    EXPECT_NE(outcome.result->text.find("DN-DP"), std::string::npos);
}

// The first input is the command, the other three are joined as data: "01", "0 2" and "0A0B" give
// four bytes, so n = 4 and L = 8. The bytes before the last add up to 0x222, which makes the final
// byte 0x100 - 0x22 = 0xDE.
TEST(RvRemoteConfigTest, SendsTheFrameWithItsLengthAndChecksumAndShowsTheReply) {
    test::FakeExchange exchange;
    exchange.replies.push_back({0xFF, 0xEE, 0x04, 0x01, 0x10, 0x00, 0xFE});
    const ToolOutcome outcome = RunTool(6, {{"10", "01", "0 2", "0A0B"}}, exchange, RvKeyLoad{});
    // FF EE, L = n + 4, 01, command, n, data, then the byte that makes the frame's sum 0.
    const Bytes frame{0xFF, 0xEE, 0x08, 0x01, 0x10, 0x04, 0x01, 0x02, 0x0A, 0x0B, 0xDE};
    EXPECT_EQ(exchange.sent, (std::vector<Bytes>{frame}));
    // The echo is the complete frame as sent, not the typed text.
    EXPECT_EQ(outcome.echo, "FFEE0801100401020A0BDE");
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, "FFEE04011000FE");
}

// The result is present but empty, so the box is cleared; tool 5 would show the input here.
TEST(RvRemoteConfigTest, WithoutAnAnswerTheResultIsEmpty) {
    test::FakeExchange exchange;
    const ToolOutcome outcome = RunTool(6, {{"10", "01", "", ""}}, exchange, RvKeyLoad{});
    EXPECT_EQ(exchange.sent.size(), 1U);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, "");
}

// Six bytes stand before the data and one after it, so 248 data bytes make a frame of 255 and L =
// 248 + 4 = 252.
TEST(RvRemoteConfigTest, LongestDataFillsTheFrameAndOneMoreByteIsRefused) {
    test::FakeExchange exchange;
    const std::string longest(2 * 248, 'A');
    RunTool(6, {{"01", longest, "", ""}}, exchange, RvKeyLoad{});
    ASSERT_EQ(exchange.sent.size(), 1U);
    EXPECT_EQ(exchange.sent[0].size(), 255U);
    EXPECT_EQ(exchange.sent[0][2], 252); // L
    EXPECT_EQ(exchange.sent[0][5], 248); // n

    // The extra byte comes from another input, so the limit applies to the joined data. The count
    // of sent frames stays at 1 from the run before.
    const ToolOutcome refused = RunTool(6, {{"01", longest, "AA", ""}}, exchange, RvKeyLoad{});
    EXPECT_EQ(exchange.sent.size(), 1U);
    ASSERT_TRUE(refused.result);
    EXPECT_TRUE(refused.result->utf8);
    EXPECT_NE(refused.result->text.find("248"), std::string::npos);
}

struct UnsentCase {
    const char* name;
    ToolInputs inputs;
    // Decides whether result is compared: for an explained case only the utf8 mark is checked and
    // result is ignored.
    bool explained; // a message of the program's own (else the joined data text)
    std::string result;
};

class RvRemoteConfigUnsentTest : public ::testing::TestWithParam<UnsentCase> {};

TEST_P(RvRemoteConfigUnsentTest, SendsNothing) {
    const UnsentCase& c = GetParam();
    test::FakeExchange exchange;
    const ToolOutcome outcome = RunTool(6, c.inputs, exchange, RvKeyLoad{});
    EXPECT_TRUE(exchange.sent.empty());
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->utf8, c.explained);
    if (!c.explained) {
        EXPECT_EQ(outcome.result->text, c.result);
    }
}

// Bad data, empty or of odd length, is shown back as joined text: "1", "2 " and "3" become "123".
// A command that is not two digits gives a message instead, even though the data is valid.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RvRemoteConfigUnsentTest,
    ::testing::Values(UnsentCase{"NoData", {{"10", "", " ", ""}}, false, ""},
                      UnsentCase{"OddData", {{"10", "1", "2 ", "3"}}, false, "123"},
                      UnsentCase{"ShortCommand", {{"1", "01", "", ""}}, true, ""},
                      UnsentCase{"NoCommand", {{"", "01", "", ""}}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoopCase {
    const char* text;
    long long milliseconds;
};

class LoopPeriodTest : public ::testing::TestWithParam<LoopCase> {};

// Compares the count in milliseconds, so a period returned in whole seconds would fail: text "5"
// must give 5000, not 5.
TEST_P(LoopPeriodTest, IsTheIntervalInSecondsAtLeastTwo) {
    EXPECT_EQ(LoopPeriod(GetParam().text).count(), GetParam().milliseconds);
}

// Text without a number counts as 0 and is raised to 2 seconds, as are negative values. A leading
// blank or plus sign and trailing letters are accepted, so " +7s" is 7 seconds. The upper limit is
// 2147483 seconds, the most whole seconds whose milliseconds fit a signed 32-bit integer. Numbers
// too long for any integer type must end at the nearer limit, not wrap around.
INSTANTIATE_TEST_SUITE_P(Texts, LoopPeriodTest,
                         ::testing::Values(LoopCase{"2", 2000}, LoopCase{"0", 2000},
                                           LoopCase{"1", 2000}, LoopCase{"", 2000},
                                           LoopCase{"abc", 2000}, LoopCase{"-5", 2000},
                                           LoopCase{"5", 5000}, LoopCase{" +7s", 7000},
                                           LoopCase{"2147483", 2147483000},
                                           LoopCase{"2147484", 2147483000},
                                           LoopCase{"99999999999999999999999", 2147483000},
                                           LoopCase{"-99999999999999999999999", 2000}));

} // namespace
} // namespace kelsun
