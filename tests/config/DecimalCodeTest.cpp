/*
 * Checks a 16-bit code for short decimal numbers in both directions. The top bit is the sign, the
 * next two bits hold the number of decimal places (0 to 3), and the low 13 bits hold the digits
 * without the point. So 1.25 is two places and 125: 0x4000 + 0x7D = 0x407D. Encoding reports a
 * fault for text it cannot represent, while decoding gives a text for every code; the last test
 * joins the two over the full range.
 */
#include "config/DecimalCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace kelsun {
namespace {

struct EncodeCase {
    const char* text;
    DecimalEncoding encoding;

    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

constexpr DecimalEncoding Code(std::uint16_t code) {
    return {code, DecimalFault::None};
}
// Malformed text is reported ahead of size: "99999+" gets this fault although its digits are also
// too large.
constexpr DecimalEncoding kNotDecimal{0, DecimalFault::NotDecimal};
// The limit applies to the digits with the point removed, trailing zeros included: "1000.0" counts
// as 10000 and is refused, while "1000" would fit.
constexpr DecimalEncoding kTooLarge{0, DecimalFault::TooLarge};

class EncodeDecimalTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeDecimalTest, GivesTheCode) {
    const EncodeCase& c = GetParam();
    const DecimalEncoding encoding = EncodeDecimal(c.text);
    EXPECT_EQ(encoding.fault, c.encoding.fault) << '"' << c.text << '"';
    // For a refused text only the fault is compared, so the 0 in the two constants above is no
    // promise about the code.
    if (c.encoding.fault == DecimalFault::None) {
        EXPECT_EQ(encoding.code, c.encoding.code) << '"' << c.text << '"';
    }
}

// Digits after the third place are cut: 1.23456 becomes 1234 with three places, 0x6000 + 0x4D2 =
// 0x64D2. A point with nothing behind it adds no place, so "5." equals "5".
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeDecimalTest,
    testing::Values(EncodeCase{"1.25", Code(0x407D)}, EncodeCase{"-0.5", Code(0xA005)},
                    EncodeCase{"12", Code(0x000C)}, EncodeCase{"1.05", Code(0x4069)},
                    EncodeCase{"0.001", Code(0x6001)}, EncodeCase{"1.23456", Code(0x64D2)},
                    EncodeCase{"5.", Code(0x0005)}, EncodeCase{".5", Code(0x2005)},
                    EncodeCase{"7", Code(0x0007)}, EncodeCase{"35.5", Code(0x2163)}));

// The sign is stored apart from the digits, so "-0" keeps its top bit and gives 0x8000, unlike
// "0".
INSTANTIATE_TEST_SUITE_P(
    Accepted, EncodeDecimalTest,
    testing::Values(EncodeCase{"  12\t", Code(0x000C)},       // trimmed at both ends
                    EncodeCase{"+1.5", Code(0x200F)},         // a leading plus is allowed
                    EncodeCase{"0.9999", Code(0x6000 + 999)}, // cut, not rounded
                    EncodeCase{"-.5", Code(0xA005)}, EncodeCase{"-5.", Code(0x8005)},
                    EncodeCase{"0001", Code(0x0001)}, EncodeCase{"-0", Code(0x8000)},
                    EncodeCase{"", Code(0)}, EncodeCase{" ", Code(0)})); // an empty field is 0

// Only digits, one point and a leading sign make a number: anything else would be read as some
// other number ("1.5x" as 1.05, "1. 5" as 1.05, "1,5" as 1), so it has no code.
INSTANTIATE_TEST_SUITE_P(
    NotDecimal, EncodeDecimalTest,
    testing::Values(EncodeCase{"1.5x", kNotDecimal}, EncodeCase{"1. 5", kNotDecimal},
                    EncodeCase{"1.5x9", kNotDecimal}, EncodeCase{"1,5", kNotDecimal},
                    EncodeCase{"12abc", kNotDecimal}, EncodeCase{"1.2a", kNotDecimal},
                    EncodeCase{"abc", kNotDecimal}, EncodeCase{"1..2", kNotDecimal},
                    EncodeCase{"5-", kNotDecimal}, EncodeCase{"+-1", kNotDecimal},
                    EncodeCase{"1.-5", kNotDecimal}, EncodeCase{"99999+", kNotDecimal},
                    EncodeCase{"-", kNotDecimal}, EncodeCase{".", kNotDecimal},
                    EncodeCase{"-.", kNotDecimal}, EncodeCase{"1 2", kNotDecimal},
                    EncodeCase{"\xCE\xC2", kNotDecimal}));

// The largest magnitude, 8191, fits; anything above has no code instead of spilling into the
// places and sign bits (1000.5 would otherwise store a different number).
INSTANTIATE_TEST_SUITE_P(
    MagnitudeLimit, EncodeDecimalTest,
    testing::Values(EncodeCase{"8191", Code(0x1FFF)}, EncodeCase{"-8.191", Code(0xFFFF)},
                    EncodeCase{"0.8192", Code(0x6333)}, // cut to 0.819 first
                    EncodeCase{"1000.5", kTooLarge}, EncodeCase{"8192", kTooLarge},
                    EncodeCase{"-8192", kTooLarge}, EncodeCase{"8.192", kTooLarge},
                    EncodeCase{"1000.0", kTooLarge}, EncodeCase{"65537", kTooLarge},
                    EncodeCase{"4294967296", kTooLarge}, // would wrap to 0 when read
                    EncodeCase{"00000000000000000012", Code(0x000C)}));

struct DecodeCase {
    std::uint16_t code;
    const char* text;

    // Codes are printed in hex, where the sign and places are easier to make out.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << std::hex << c.code; }
};

class DecodeDecimalTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeDecimalTest, ShowsTheText) {
    EXPECT_EQ(DecodeDecimal(GetParam().code), GetParam().text);
}

// Decoding writes as many places as the code says and fills up with zeros: 0x4069 is 105 with two
// places, hence "1.05". For 0xE000 this leaves "-0.000", and the zeros must stay for the places to
// survive encoding.
INSTANTIATE_TEST_SUITE_P(Examples, DecodeDecimalTest,
                         testing::Values(DecodeCase{0x407D, "1.25"}, DecodeCase{0x000C, "12"},
                                         DecodeCase{0x4069, "1.05"}, DecodeCase{0x64D2, "1.234"},
                                         DecodeCase{0x2005, "0.5"}, DecodeCase{0xA005, "-0.5"},
                                         DecodeCase{0x6001, "0.001"}, DecodeCase{0x8000, "-0"},
                                         DecodeCase{0xE000, "-0.000"}, DecodeCase{0x1FFF, "8191"},
                                         DecodeCase{0x7FFF, "8.191"}));

TEST(DecimalCodeTest, EveryCodeSurvivesDecodeAndEncode) {
    // The counter is wider than the code because a 16-bit one would wrap from 0xFFFF to 0 and
    // never end the loop.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const std::string text = DecodeDecimal(static_cast<std::uint16_t>(code));
        const DecimalEncoding again = EncodeDecimal(text);
        // ASSERT stops at the first bad code instead of reporting up to 65536 of them.
        ASSERT_EQ(again.fault, DecimalFault::None) << text;
        ASSERT_EQ(again.code, code) << text;
    }
}

} // namespace
} // namespace kelsun
