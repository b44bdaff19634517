#include "config/DecimalCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace kelsun {
namespace {

struct EncodeCase {
    const char* text;
    std::optional<std::uint16_t> code;

    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class EncodeDecimalTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeDecimalTest, GivesTheCode) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(EncodeDecimal(c.text), c.code) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Examples, EncodeDecimalTest,
                         testing::Values(EncodeCase{"1.25", 0x407D}, EncodeCase{"-0.5", 0xA005},
                                         EncodeCase{"12", 0x000C}, EncodeCase{"1.05", 0x4069},
                                         EncodeCase{"0.001", 0x6001}, EncodeCase{"1.23456", 0x64D2},
                                         EncodeCase{"5.", 0x0005}, EncodeCase{".5", 0x2005},
                                         EncodeCase{"7", 0x0007}, EncodeCase{"35.5", 0x2163}));

INSTANTIATE_TEST_SUITE_P(InvalidTextsGiveZero, EncodeDecimalTest,
                         testing::Values(EncodeCase{"1..2", 0}, EncodeCase{"5-", 0},
                                         EncodeCase{"+-1", 0}, EncodeCase{"abc", 0},
                                         EncodeCase{"", 0}, EncodeCase{"1.-5", 0},
                                         EncodeCase{"99999+", 0}));

INSTANTIATE_TEST_SUITE_P(
    ForgivingReading, EncodeDecimalTest,
    testing::Values(EncodeCase{"  12\t", 0x000C},       // trimmed at both ends
                    EncodeCase{"+1.5", 0x200F},         // a leading plus is allowed
                    EncodeCase{"12abc", 0x000C},        // letters end the digits
                    EncodeCase{"1.2a", 0x4066},         // the letter still counts as a place: 1.02
                    EncodeCase{"0.9999", 0x6000 + 999}, // cut, not rounded
                    EncodeCase{"-.5", 0xA005}, EncodeCase{"-5.", 0x8005},
                    EncodeCase{"0001", 0x0001}, EncodeCase{"-0", 0x8000}, EncodeCase{"-", 0x8000}));

// The largest magnitude, 8191, fits; anything above has no code instead of spilling into the
// places and sign bits (1000.5 would otherwise store a different number).
INSTANTIATE_TEST_SUITE_P(
    MagnitudeLimit, EncodeDecimalTest,
    testing::Values(EncodeCase{"8191", 0x1FFF}, EncodeCase{"-8.191", 0xFFFF},
                    EncodeCase{"0.8192", 0x6333}, // cut to 0.819 first
                    EncodeCase{"1000.5", std::nullopt}, EncodeCase{"8192", std::nullopt},
                    EncodeCase{"-8192", std::nullopt}, EncodeCase{"8.192", std::nullopt},
                    EncodeCase{"1000.0", std::nullopt}, EncodeCase{"65537", std::nullopt},
                    EncodeCase{"4294967296", std::nullopt}, // would wrap to 0 when read
                    EncodeCase{"00000000000000000012", 0x000C}));

struct DecodeCase {
    std::uint16_t code;
    const char* text;

    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << std::hex << c.code; }
};

class DecodeDecimalTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeDecimalTest, ShowsTheText) {
    EXPECT_EQ(DecodeDecimal(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, DecodeDecimalTest,
                         testing::Values(DecodeCase{0x407D, "1.25"}, DecodeCase{0x000C, "12"},
                                         DecodeCase{0x4069, "1.05"}, DecodeCase{0x64D2, "1.234"},
                                         DecodeCase{0x2005, "0.5"}, DecodeCase{0xA005, "-0.5"},
                                         DecodeCase{0x6001, "0.001"}, DecodeCase{0x8000, "-0"},
                                         DecodeCase{0xE000, "-0.000"}, DecodeCase{0x1FFF, "8191"},
                                         DecodeCase{0x7FFF, "8.191"}));

TEST(DecimalCodeTest, EveryCodeSurvivesDecodeAndEncode) {
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const std::string text = DecodeDecimal(static_cast<std::uint16_t>(code));
        const std::optional<std::uint16_t> again = EncodeDecimal(text);
        ASSERT_TRUE(again.has_value()) << text;
        ASSERT_EQ(*again, code) << text;
    }
}

} // namespace
} // namespace kelsun
