/*
 * Exercises two pairs of hex conversions that follow different rules. The byte pair writes upper
 * case and refuses odd lengths, while the character pair writes lower case with blank padding and
 * reads leniently. The round trip runs all 256 values through both.
 */
#include "common/HexText.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kelsun {
namespace {

// Bytes start as 0xEE, so a place the conversion counts but does not write shows up as a wrong
// value. The vector then shrinks to the returned count.
std::vector<std::uint8_t> ToBytes(std::string_view text) {
    std::vector<std::uint8_t> out(text.size() / 2, 0xEE);
    out.resize(HexTextToBytes(text, out.data()));
    return out;
}

TEST(HexTextToBytes, ReadsPairsFromTheLeftInEitherCase) {
    EXPECT_EQ(ToBytes("0103C40b"), (std::vector<std::uint8_t>{0x01, 0x03, 0xC4, 0x0B}));
    EXPECT_EQ(ToBytes("fF"), (std::vector<std::uint8_t>{0xFF}));
    EXPECT_TRUE(ToBytes("").empty());
}

TEST(HexTextToBytes, NonHexCharactersCountAsThirtyTwo) {
    // "G1": 16*32 + 1 = 513 -> 1; " 5": 16*32 + 5 -> 5; "1 ": 16 + 32 = 48.
    EXPECT_EQ(ToBytes("G1 51 "), (std::vector<std::uint8_t>{0x01, 0x05, 0x30}));
}

TEST(HexTextToBytes, OddLengthWritesNothing) {
    // The two marker values prove that nothing was written, which the returned 0 alone would not.
    std::array<std::uint8_t, 2> out{0xAA, 0xBB};
    EXPECT_EQ(HexTextToBytes("123", out.data()), 0U);
    EXPECT_EQ(out, (std::array<std::uint8_t, 2>{0xAA, 0xBB}));
}

TEST(HexTextRoundTrip, EveryByteValueSurvivesBothDirections) {
    for (int value = 0; value < 256; ++value) {
        const std::array<std::uint8_t, 1> byte{static_cast<std::uint8_t>(value)};
        const std::string hex = BytesToHexText(byte);
        ASSERT_EQ(hex.size(), 2U);
        EXPECT_EQ(ToBytes(hex), (std::vector<std::uint8_t>{byte[0]})) << hex;

        // Values below 16 survive because the reader skips the padding blank: 10 becomes " a" and
        // reads back as 10.
        const std::string one(1, static_cast<char>(value));
        const std::string asciiHex = AsciiToHexText(one);
        ASSERT_EQ(asciiHex.size(), 2U) << value;
        EXPECT_EQ(HexTextToAscii(asciiHex), one) << value;
    }
}

TEST(BytesToHexText, UpperCaseWithoutSeparators) {
    const std::array<std::uint8_t, 4> bytes{0x00, 0x0a, 0xAB, 0xff};
    EXPECT_EQ(BytesToHexText(bytes), "000AABFF");
}

TEST(AsciiToHexText, LowerCaseWithBlankPaddingBelowSixteen) {
    // 0xB0 is negative where char is signed, so exactly two digits here also rule out sign
    // extension.
    EXPECT_EQ(AsciiToHexText(std::string("A\n\xB0", 3)), "41 ab0");
}

TEST(HexTextToAscii, PiecesOfTwoWithForgivingReads) {
    struct Case {
        std::string_view hex;
        std::string expected;
    };
    const Case cases[] = {
        {"414243", "ABC"},
        {"4", "\x04"},             // a last single character is a piece of its own
        {" a", "\x0a"},            // leading blank skipped
        {"4G", "\x04"},            // reading stops at the first non-digit
        {"zz", std::string(1, 0)}, // nothing readable gives 0
        {"31 2", "1\x02"},
        {"+A", std::string(1, 0)}, // no sign is read, unlike strtoul: "+" stops the reading
        {"-1", std::string(1, 0)},
        {" +", std::string(1, 0)},
    };
    // "31 2" splits into "31" and " 2", giving the character 1 and then the byte 2.
    for (const auto& c : cases) {
        EXPECT_EQ(HexTextToAscii(c.hex), c.expected) << c.hex;
    }
}

} // namespace
} // namespace kelsun
