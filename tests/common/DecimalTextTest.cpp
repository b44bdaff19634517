/*
 * Checks how lenient reading turns decimal text into a number, what is left of that number once it
 * is narrowed to 8 or 16 bits, and how numbers are written as text.
 */
#include "common/DecimalText.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

TEST(ReadDecimalText, ForgivingRead) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"123", 123}, {"  -45", -45}, {"+7", 7},   {"12ab3", 12}, {"abc", 0},
        {"", 0},      {"-", 0},       {" \t9", 9}, {"--1", 0},    {"0042", 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadDecimalText(c.text), c.expected) << c.text;
    }
}

TEST(ReadDecimalText, CutToDestinationWidth) {
    EXPECT_EQ(DecimalTextToU8("256"), 0);
    // Narrowing keeps the low bits and does not clamp: 300 - 256 = 44, and -1 turns into 255.
    EXPECT_EQ(DecimalTextToU8("300"), 44);
    EXPECT_EQ(DecimalTextToU8("-1"), 255);
    EXPECT_EQ(DecimalTextToU16("65536"), 0);
    // Sixteen bits wrap the same way: 70000 - 65536 = 4464.
    EXPECT_EQ(DecimalTextToU16("70000"), 4464);
    EXPECT_EQ(DecimalTextToU16("-2"), 65534);
    // Far more digits than fit never overflow into undefined behaviour.
    EXPECT_EQ(DecimalTextToU16("99999999999999999999"), 65535);
}

TEST(DecimalText, PlainDecimal) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(9600), "9600");
    EXPECT_EQ(DecimalText(-12), "-12");
}

} // namespace
} // namespace kelsun
