/*
 * Tests the text helpers for a poll request and for the sample of its report. BuildModbusCommand
 * turns typed fields into hex text with a CRC, and ParseModbusCommand turns such text back into
 * fields. Both use ModbusRequestFields, where the function code travels as a list index: 0 to 3
 * stand for codes 01 to 04. ExampleString is checked separately, against literal samples. The
 * builder and sample cases are tables, so a new case needs only a new row.
 */
#include "GbkTestText.h"
#include "pages/ModbusRequestText.h"
#include "pages/PollExample.h"
#include "protocol/Crc16.h"
#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

// The address is padded to 01, index 2 becomes code 03 and the count 2 becomes 0002. The CRC of
// these six bytes is 0x0BC4; Modbus sends its low byte first, hence C40B.
TEST(BuildModbusCommand, ReadHoldingRegistersExample) {
    EXPECT_EQ(BuildModbusCommand({"1"_gbk, 2, "0"_gbk, "2"_gbk}), "010300000002C40B"_gbk);
}

struct BuilderCase {
    ModbusRequestFields fields;
    std::string head; // the request before its CRC
};

class BuilderTest : public testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTest, BuildsTheHeadAndAValidCrc) {
    const std::optional<GbkText> command = BuildModbusCommand(GetParam().fields);
    ASSERT_TRUE(command);
    const std::string& text = command->Bytes();
    // Six request bytes and two CRC bytes, at two digits each. The CRC is verified over the whole
    // frame, so the table needs no CRC digits.
    ASSERT_EQ(text.size(), 16U);
    EXPECT_EQ(text.substr(0, 12), GetParam().head);
    EXPECT_TRUE(EndsWithValidCrc16(test::Bytes(text)));
}

// The count is typed in decimal, unlike the hex address and register: "10" becomes 000A, and 65537
// - 65536 leaves 0001.
INSTANTIATE_TEST_SUITE_P(Fields, BuilderTest,
                         testing::Values(BuilderCase{{"1F3"_gbk, 2, "0"_gbk, "2"_gbk},
                                                     "F30300000002"}, // last two address digits
                                         BuilderCase{{"1a"_gbk, 3, "ff"_gbk, "10"_gbk},
                                                     "1a0400ff000A"}, // typed case is kept
                                         BuilderCase{{"00"_gbk, 0, "12345"_gbk, "0"_gbk},
                                                     "000123450000"}, // last four register digits
                                         BuilderCase{{"05"_gbk, 1, "0010"_gbk, "65537"_gbk},
                                                     "050200100001"})); // count wraps

// Nor with an address or register that is no hex: read leniently, an empty address was the
// broadcast 00 and a non-hex character a made-up digit.
TEST(BuildModbusCommand, NothingWithoutAFunctionCodeOrWithAFieldThatIsNotHex) {
    EXPECT_FALSE(BuildModbusCommand({"1"_gbk, -1, "0"_gbk, "2"_gbk}));
    EXPECT_FALSE(BuildModbusCommand({"1"_gbk, 4, "0"_gbk, "2"_gbk}));
    EXPECT_FALSE(BuildModbusCommand({""_gbk, 2, "0"_gbk, "2"_gbk}));
    EXPECT_FALSE(BuildModbusCommand({"G1"_gbk, 2, "0"_gbk, "2"_gbk}));
    EXPECT_FALSE(BuildModbusCommand({"1"_gbk, 2, "0x10"_gbk, "2"_gbk}));
    EXPECT_TRUE(BuilderFieldsNotHex({"1"_gbk, 2, "1 0"_gbk, "2"_gbk}));
    // An empty register is not reported as "not hex"; the blank inside "1 0" is.
    EXPECT_FALSE(BuilderFieldsNotHex({"aF"_gbk, 2, ""_gbk, "2"_gbk}));
}

// Blanks are dropped before counting: the spaced text has 23 characters but 16 digits. The
// trailing 0000 is not the CRC of the request and is still accepted, so parsing does not depend on
// it. The upper bound is 12 + 38 = 50 digits; 52 are refused.
TEST(ParseModbusCommand, TakesTheFirstSixBytesOfAnEvenTextOf12To50Digits) {
    const ModbusRequestFields expected{"01"_gbk, 2, "0000"_gbk, "2"_gbk};
    EXPECT_EQ(ParseModbusCommand("0103000000020000"_gbk), expected);
    EXPECT_EQ(ParseModbusCommand("010300000002"_gbk), expected);
    EXPECT_EQ(ParseModbusCommand("01 03 00 00 00 02 00 00"_gbk), expected); // as the log shows it
    EXPECT_EQ(ParseModbusCommand(GbkText("010300000002" + std::string(38, '0'))), expected);
    EXPECT_FALSE(ParseModbusCommand("0103000000"_gbk));
    EXPECT_FALSE(ParseModbusCommand("0103000000020"_gbk));
    EXPECT_FALSE(ParseModbusCommand("01030000000G"_gbk));
    EXPECT_FALSE(ParseModbusCommand(GbkText("010300000002" + std::string(40, '0'))));
}

// Code 10 is outside 01 to 04, so the index falls back to 0. The count comes back in decimal: 0100
// is 256.
TEST(ParseModbusCommand, UnknownFunctionCodeShowsTheFirstItem) {
    const std::optional<ModbusRequestFields> fields = ParseModbusCommand("0A10012C0100"_gbk);
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (ModbusRequestFields{"0A"_gbk, 0, "012C"_gbk, "256"_gbk}));
}

struct ExampleCase {
    int format;
    std::int32_t readings;
    PollReportParts parts;
    const char* text;
};

class ExampleStringTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleStringTest, MatchesTheSample) {
    const ExampleCase& c = GetParam();
    EXPECT_EQ(ExampleString(c.format, c.readings, c.parts), c.text);
}

constexpr PollReportParts kAll{true, true, true};
constexpr PollReportParts kNone{};

// From three readings on, the middle ones shrink to "...". Format 0 numbers the last reading,
// while format 1 shows its second sample there, so 3 and 9 readings look alike. Device and
// firmware appear once, the time in each reading.
INSTANTIATE_TEST_SUITE_P(
    Samples, ExampleStringTest,
    testing::Values(
        ExampleCase{0, 1, kAll, "设备ID + 固件版本 + 时间戳1 + 温度1 + 湿度1"},
        ExampleCase{0, 2, kAll,
                    "设备ID + 固件版本 + 时间戳1 + 温度1 + 湿度1 + 时间戳2 + 温度2 + 湿度2"},
        ExampleCase{0, 5, kAll,
                    "设备ID + 固件版本 + 时间戳1 + 温度1 + 湿度1 + ... + 时间戳5 + 温度5 + 湿度5"},
        ExampleCase{0, 1, kNone, "温度1 + 湿度1"},
        ExampleCase{0, 0, kNone, "温度1 + 湿度1"}, // 0 counts as one reading
        ExampleCase{0, 3, {false, true, false}, "固件版本 + 温度1 + 湿度1 + ... + 温度3 + 湿度3"},
        ExampleCase{1, 2, kAll,
                    "{\"devid\":93312190,\"fw\":\"C1.2\",\"data\":{[\"time\":1638865162, "
                    "\"a\":23.5, \"b\":46.8],[\"time\":1639045181, \"a\":26.0, \"b\":38.9]}}"},
        ExampleCase{1, 1, kNone, "{\"data\":{[\"a\":23.5, \"b\":46.8]}}"},
        ExampleCase{1, 3, kNone,
                    "{\"data\":{[\"a\":23.5, \"b\":46.8], ... ,[\"a\":26.0, \"b\":38.9]}}"},
        ExampleCase{1,
                    9,
                    {false, false, true},
                    "{\"data\":{[\"time\":1638865162, \"a\":23.5, \"b\":46.8], ... ,"
                    "[\"time\":1639045181, \"a\":26.0, \"b\":38.9]}}"},
        ExampleCase{-1, 2, kAll, ""}, // no format selected
        ExampleCase{2, 2, kAll, ""}));

} // namespace
} // namespace kelsun
