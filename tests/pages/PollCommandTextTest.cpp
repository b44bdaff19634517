/*
 * Checks the text side of poll commands in both directions, then the sample of what a poll
 * reports. Builder fields become a hex request that ends in its CRC, and a stored request is taken
 * apart into the same fields again. The function code travels as a list index, where index 0
 * stands for code 01 and index 3 for code 04. The sample tests compare whole strings for a format,
 * a number of readings and the optional parts.
 */
#include "pages/ModbusRequestText.h"
#include "pages/PollExample.h"
#include "protocol/Crc16.h"
#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

TEST(BuildModbusCommand, ReadHoldingRegistersExample) {
    // Address "1" is padded to 01, index 2 gives code 03, register and count become four digits
    // each, and the CRC follows with its low byte first: C4 0B.
    EXPECT_EQ(BuildModbusCommand({"1", 2, "0", "2"}), "010300000002C40B");
}

struct BuilderCase {
    ModbusRequestFields fields;
    std::string head; // the request before its CRC
};

class BuilderTest : public testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTest, BuildsTheHeadAndAValidCrc) {
    const std::optional<std::string> command = BuildModbusCommand(GetParam().fields);
    // Stops here when nothing was built, since the lines below dereference the optional.
    ASSERT_TRUE(command);
    // Six bytes of request and two of CRC make 16 hex digits.
    ASSERT_EQ(command->size(), 16U);
    EXPECT_EQ(command->substr(0, 12), GetParam().head);
    EXPECT_TRUE(EndsWithValidCrc16(test::Bytes(*command)));
}

// Address and register are read as hex but the count as decimal, so "10" ends as 000A. The count
// keeps 16 bits: 65537 - 65536 = 1, giving 0001.
INSTANTIATE_TEST_SUITE_P(
    Fields, BuilderTest,
    testing::Values(BuilderCase{{"1F3", 2, "0", "2"}, "F30300000002"},  // last two address digits
                    BuilderCase{{"1a", 3, "ff", "10"}, "1a0400ff000A"}, // typed case is kept
                    BuilderCase{{"00", 0, "12345", "0"},
                                "000123450000"}, // last four register digits
                    BuilderCase{{"05", 1, "0010", "65537"}, "050200100001"})); // count wraps

// Nor with an address or register that is no hex: read leniently, an empty address was the
// broadcast 00 and a non-hex character a made-up digit.
TEST(BuildModbusCommand, NothingWithoutAFunctionCodeOrWithAFieldThatIsNotHex) {
    // The list has the indexes 0 to 3, so -1 (nothing selected) and 4 lie just outside it.
    EXPECT_FALSE(BuildModbusCommand({"1", -1, "0", "2"}));
    EXPECT_FALSE(BuildModbusCommand({"1", 4, "0", "2"}));
    EXPECT_FALSE(BuildModbusCommand({"", 2, "0", "2"}));
    EXPECT_FALSE(BuildModbusCommand({"G1", 2, "0", "2"}));
    EXPECT_FALSE(BuildModbusCommand({"1", 2, "0x10", "2"}));
    EXPECT_TRUE(BuilderFieldsNotHex({"1", 2, "1 0", "2"}));
    // An empty register is not reported as a non-hex field, whereas the empty address above yields
    // no command.
    EXPECT_FALSE(BuilderFieldsNotHex({"aF", 2, "", "2"}));
}

TEST(ParseModbusCommand, TakesTheFirstSixBytesOfAnEvenTextOf12To50Digits) {
    const ModbusRequestFields expected{"01", 2, "0000", "2"};
    // The last two bytes are not compared with the CRC: 0000 is accepted here although this
    // request's CRC is C40B.
    EXPECT_EQ(ParseModbusCommand("0103000000020000"), expected);
    EXPECT_EQ(ParseModbusCommand("010300000002"), expected);
    EXPECT_EQ(ParseModbusCommand("01 03 00 00 00 02 00 00"), expected); // as the log shows it
    // 12 + 38 = 50 digits is the longest text taken; the last check has 52.
    EXPECT_EQ(ParseModbusCommand("010300000002" + std::string(38, '0')), expected);
    EXPECT_FALSE(ParseModbusCommand("0103000000"));
    // 13 digits are within the range but leave half a byte over.
    EXPECT_FALSE(ParseModbusCommand("0103000000020"));
    EXPECT_FALSE(ParseModbusCommand("01030000000G"));
    EXPECT_FALSE(ParseModbusCommand("010300000002" + std::string(40, '0')));
}

TEST(ParseModbusCommand, UnknownFunctionCodeShowsTheFirstItem) {
    const std::optional<ModbusRequestFields> fields = ParseModbusCommand("0A10012C0100");
    ASSERT_TRUE(fields);
    // Code 10 is not in the list, so index 0 is given. The register stays hex as 012C, while the
    // count 0100 is turned into decimal 256.
    EXPECT_EQ(*fields, (ModbusRequestFields{"0A", 0, "012C", "256"}));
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
// Value-initialised, so all three parts are off.
constexpr PollReportParts kNone{};

// The parts are device number, firmware version and time stamp, in that order. From three readings
// on, only the first and the last are written with dots between them. Format 0 numbers the last
// one by the count (5 gives 温度5), while format 1 uses the same two value sets for any count above
// one.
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
