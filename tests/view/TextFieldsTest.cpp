/*
 * Covers the helpers that turn page text into numbers and bounded bytes, and the template image
 * built from such fields. The helpers are tested alone at their limits: cutting, padding, overflow
 * and text that is no number. BuildTemplateImage then takes the page fields and the stored entry
 * and gives 25 bytes, a 24-byte template and its index. It reports a value or register address it
 * can't encode in the build result, which has to be read before the image is used.
 */
#include "view/TextFields.h"
#include "GbkTestText.h"
#include "view/TemplateImage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelsun {
namespace {

// Code page 936: 温 = CE C2, 度 = B6 C8.
constexpr std::string_view kWen = "\xCE\xC2";
constexpr std::string_view kDu = "\xB6\xC8";

TEST(TextFields, LastCharactersPadsWithZerosAndKeepsTheTail) {
    EXPECT_EQ(LastCharacters("1", 2), "01");
    EXPECT_EQ(LastCharacters("1F3", 2), "F3");
    EXPECT_EQ(LastCharacters("", 4), "0000");
    EXPECT_EQ(LastCharacters("12345", 4), "2345");
}

// The key is 1 + 5 * 2 = 11 bytes, so a limit of 10 falls inside the last character and the result
// is 9 bytes. A lead byte at the very end is dropped even when the limit leaves room for it.
TEST(TextFields, FitGbkTextNeverCutsACharacterInTwo) {
    const std::string key = "a" + std::string(kWen) + std::string(kDu) + std::string(kWen) +
                            std::string(kDu) + std::string(kWen); // 11 bytes
    EXPECT_EQ(FitGbkText(key, 10), key.substr(0, 9));
    EXPECT_EQ(FitGbkText(key, 11), key);
    EXPECT_EQ(FitGbkText("abcdefghijkl", 10), "abcdefghij");
    EXPECT_EQ(FitGbkText("abc\xCE", 10), "abc"); // a lead byte without its second byte
}

// Answers just one question, whether the number is too large. Negative numbers and text without
// digits are therefore false here, and must be caught elsewhere if they matter. 4294967297 would
// be 1 in 32 bits and must still count as too large.
TEST(TextFields, DecimalTextExceedsU16OnlyAboveTheRangeWithoutWrapping) {
    for (const char* text : {"", "0", "65535", "0065535", "-70000", "abc", " 12x"}) {
        EXPECT_FALSE(DecimalTextExceedsU16(text)) << text;
    }
    for (const char* text : {"65536", "+65536", " 99999", "4294967297", "65536abc"}) {
        EXPECT_TRUE(DecimalTextExceedsU16(text)) << text;
    }
}

TEST(TextFields, FieldTextEndsAtTheFirstZeroOrTheField) {
    // The length 7 is given so that the zeros belong to the view; a plain literal would end at the
    // first one and test nothing.
    EXPECT_EQ(FieldText(std::string_view("temp\0\0\0", 7)), "temp");
    EXPECT_EQ(FieldText("abcdefghij"), "abcdefghij");
}

// Of more than two digits the last two count, so "1F3" is 0xF3. Empty text, a trailing blank and a
// "0x" prefix give no address, so the caller can tell them from address 0.
TEST(TextFields, HexAddressByteReadsOneDigitAsThatDigitAndRefusesWhatIsNoAddress) {
    const struct {
        const char* text;
        std::optional<std::uint8_t> address;
    } cases[] = {{"5", 0x05},         {"1A", 0x1A},         {"a", 0x0A},
                 {"05", 0x05},        {"1F3", 0xF3},        {"", std::nullopt},
                 {"G", std::nullopt}, {"1 ", std::nullopt}, {"0x", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexAddressByte(c.text), c.address) << c.text;
    }
}

// Blank text is 0, but a sign without digits is refused. Reading stops at the first character that
// is no digit, so "12abc" is 12, while "abc" has no number at all. Long rows of zeros are fine
// because the value counts, not the length.
TEST(TextFields, DecimalTextInRangeRefusesWhatWouldWrap) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {{"", 0},
                 {"  ", 0},
                 {" 12 ", 12},
                 {"-128", -128},
                 {"+5", 5},
                 {"12abc", 12},
                 {"127", 127},
                 {"-0", 0},
                 {"128", {}},
                 {"-129", {}},
                 {"-", {}},
                 {"+", {}},
                 {"abc", {}},
                 {"- 5", {}},
                 {"99999999999", {}},
                 {"4294967297", {}},
                 {"000000000000000000001", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalTextInRange(c.text, -128, 127), c.value) << '"' << c.text << '"';
    }
}

// A template page state and the image it gives.
class TemplateImageTest : public testing::Test {
protected:
    // The register address is hex text, so "10" means 0x0010. The four values have different signs
    // and numbers of decimals, which makes their codes easy to tell apart.
    TemplateImageTest() {
        fields.key = "temp"_gbk;
        fields.registerAddress = "10"_gbk;
        fields.dataType = 6;
        fields.decimalPlaces = 2;
        fields.dataOrder = 1;
        fields.values = {"1.25"_gbk, "-0.5"_gbk, "7"_gbk, "35.5"_gbk};
        fields.templateIndex = 3;
    }
    // Expects that no value was refused. It does not look at the register address; the test for
    // that reads the build result itself.
    TemplateImage Image() const {
        const TemplateBuild build = BuildTemplateImage(fields, stored);
        EXPECT_FALSE(build.refusedValue);
        return build.image;
    }

    TemplateFields fields;
    // All zero unless a test fills it. Its bits reach the image where a list has no selection.
    JSONTemplate::Entry stored{};
};

TEST_F(TemplateImageTest, LaysOutTheTemplateThenTheIndex) {
    // Byte 0 is the key length, 1-10 the key, 11-12 the register. Byte 13 holds the places in bits
    // 6-7 and the type below: 2 * 64 + 6 = 0x86. Each value takes two bytes: a sign bit, two bits
    // for the decimals and 13 bits for the digits. So 1.25 is 0x4000 + 125 = 0x407D, and -0.5 is
    // 0x8000 + 0x2000 + 5 = 0xA005.
    const TemplateImage expected{4,    't',  'e',  'm',  'p',  0,    0,    0,    0,
                                 0,    0,    0x00, 0x10, 0x86, 0x01, 0x40, 0x7D, 0xA0,
                                 0x05, 0x00, 0x07, 0x21, 0x63, 0,    3};
    EXPECT_EQ(Image(), expected);
}

TEST_F(TemplateImageTest, RegisterAddressReadsItsLastFourDigits) {
    const struct {
        const char* text;
        std::uint8_t high;
        std::uint8_t low;
    } cases[] = {{"10", 0x00, 0x10}, {"12345", 0x23, 0x45}, {"", 0, 0}, {"aBcD", 0xAB, 0xCD}};
    for (const auto& c : cases) {
        fields.registerAddress = GbkText(c.text);
        EXPECT_EQ(Image()[11], c.high) << c.text;
        EXPECT_EQ(Image()[12], c.low) << c.text;
    }
}

TEST_F(TemplateImageTest, KeyIsCutToTenBytesWithoutHalfACharacter) {
    fields.key = "abcdefghijkl"_gbk;
    TemplateImage image = Image();
    EXPECT_EQ(image[0], 10);
    EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 11), "abcdefghij");
    EXPECT_EQ(image[11], 0x00); // the register stays where it belongs
    EXPECT_EQ(image[12], 0x10);

    // The cut falls inside a character, so the length byte is 9 and byte 10 is zero; the length
    // must follow the cut key, not the limit.
    fields.key = GbkText("a" + std::string(kWen) + std::string(kDu) + std::string(kWen) +
                         std::string(kDu) + std::string(kWen));
    image = Image();
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(image[10], 0);
}

TEST_F(TemplateImageTest, DecimalPlacesCountForEveryType) {
    fields.dataType = 0; // uint16: the places list is hidden but still read
    fields.decimalPlaces = 3;
    // Three places in bits 6-7 with type 0 give 3 * 64 = 0xC0.
    EXPECT_EQ(Image()[13], 0xC0);
}

TEST_F(TemplateImageTest, ListsWithoutSelectionKeepTheStoredBits) {
    stored[13] = 0x4F; // type 15 (no list item), one place
    stored[14] = 7;
    fields.dataType = -1;
    fields.decimalPlaces = -1;
    fields.dataOrder = -1;
    EXPECT_EQ(Image()[13], 0x4F);
    EXPECT_EQ(Image()[14], 7);
}

TEST_F(TemplateImageTest, AValueWithoutCodeIsNamedWithTheReason) {
    const struct {
        TemplateValue value;
        const char* text;
        DecimalFault fault;
    } cases[] = {{kUpperLimit, "1000.5", DecimalFault::TooLarge}, // digits 10005 > 8191
                 {kRatioA, "-9000", DecimalFault::TooLarge},
                 {kOffsetB, "1.5x", DecimalFault::NotDecimal},
                 {kLowerLimit, "1,5", DecimalFault::NotDecimal}};
    for (const auto& c : cases) {
        // Restores good values first, so that the refusal can come only from the one replaced
        // below.
        fields.values = {"1.25"_gbk, "-0.5"_gbk, "7"_gbk, "35.5"_gbk};
        fields.values[c.value] = GbkText(c.text);
        const TemplateBuild build = BuildTemplateImage(fields, stored);
        EXPECT_EQ(build.refusedValue, c.value) << c.text;
        EXPECT_EQ(build.refusal, c.fault) << c.text;
    }
    // The edges that must pass: 8191 fills the 13 bits, -8.191 has the same digits with three
    // decimals and a sign, and an empty value is accepted.
    fields.values = {"8191"_gbk, "-8.191"_gbk, "0.001"_gbk, ""_gbk};
    EXPECT_FALSE(BuildTemplateImage(fields, stored).refusedValue);
}

TEST_F(TemplateImageTest, ARegisterAddressWithANonHexCharacterIsRefused) {
    // "10 " would read as 10 if blanks were skipped, and "1G" as 1 if reading stopped at the bad
    // character. Either would address another register than the one typed, so the whole text is
    // refused.
    for (const char* text : {"1G", "10 ", "0x10", "-1"}) {
        fields.registerAddress = GbkText(text);
        const TemplateBuild build = BuildTemplateImage(fields, stored);
        EXPECT_TRUE(build.registerRefused) << text;
        EXPECT_TRUE(build.Refused()) << text;
    }
    fields.registerAddress = "aB09"_gbk;
    EXPECT_EQ(Image()[11], 0xAB);
    EXPECT_EQ(Image()[12], 0x09);
}

} // namespace
} // namespace kelsun
