#include "pages/GbkText.h"
#include "pages/Kt310Sample.h"
#include "view/TemplateImage.h"
#include "view/TextFields.h"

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

TEST(TextFields, FitGbkTextNeverCutsACharacterInTwo) {
    const std::string key = "a" + std::string(kWen) + std::string(kDu) + std::string(kWen) +
                            std::string(kDu) + std::string(kWen); // 11 bytes
    EXPECT_EQ(FitGbkText(key, 10), key.substr(0, 9));
    EXPECT_EQ(FitGbkText(key, 11), key);
    EXPECT_EQ(FitGbkText("abcdefghijkl", 10), "abcdefghij");
    EXPECT_EQ(FitGbkText("abc\xCE", 10), "abc"); // a lead byte without its second byte
}

TEST(TextFields, DecimalTextExceedsU16OnlyAboveTheRangeWithoutWrapping) {
    for (const char* text : {"", "0", "65535", "0065535", "-70000", "abc", " 12x"}) {
        EXPECT_FALSE(DecimalTextExceedsU16(text)) << text;
    }
    for (const char* text : {"65536", "+65536", " 99999", "4294967297", "65536abc"}) {
        EXPECT_TRUE(DecimalTextExceedsU16(text)) << text;
    }
}

TEST(TextFields, FieldTextEndsAtTheFirstZeroOrTheField) {
    EXPECT_EQ(FieldText(std::string_view("temp\0\0\0", 7)), "temp");
    EXPECT_EQ(FieldText("abcdefghij"), "abcdefghij");
}

TEST(TextFields, HexAddressByteReadsOneDigitAsThatDigit) {
    const struct {
        const char* text;
        std::uint8_t address;
    } cases[] = {{"5", 0x05}, {"", 0x00}, {"1A", 0x1A}, {"a", 0x0A}, {"05", 0x05}, {"1F3", 0xF3}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexAddressByte(c.text), c.address) << c.text;
    }
}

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

// Byte sequences that are no GBK become U+FFFD, one each, and nothing is dropped; in particular
// a lead byte whose second byte is missing at the end of the text.
TEST(GbkText, BytesThatAreNoGbkBecomeTheReplacementCharacter) {
    const QString wen = QStringLiteral("温");
    const QChar bad(QChar::ReplacementCharacter);
    const struct {
        std::string bytes;
        QString text;
    } cases[] = {{"AB\x81", QStringLiteral("AB") + bad},
                 {"\x81", QString(bad)},
                 {std::string(kWen), wen},
                 {std::string(kWen) + "\xB6", wen + bad},
                 {"\x81"
                  "0",
                  QString(bad) + QStringLiteral("0")}, // a non-trail byte stays itself
                 {std::string(kWen) + "\x81"
                                      "0\xFE",
                  wen + bad + QStringLiteral("0") + bad}};
    for (const auto& c : cases) {
        EXPECT_EQ(FromGbk(c.bytes), c.text) << c.bytes;
    }
}

TEST(GbkText, NoSingleByteOrLoneLeadByteDecodesToNothing) {
    for (int byte = 0; byte < 0x100; ++byte) {
        const std::string single(1, static_cast<char>(byte));
        EXPECT_EQ(FromGbk(single).size(), 1) << byte;
        const std::string tail = std::string(kDu) + single; // after a whole character
        EXPECT_EQ(FromGbk(tail).size(), 2) << byte;
    }
}

TEST(GbkText, ATextEndingInALoneLeadByteKeepsItsLengthBothWays) {
    const std::string profileText = "server.example" + std::string(kWen) + "\xCE";
    const QString shown = FromGbk(profileText);
    EXPECT_TRUE(shown.endsWith(QChar(QChar::ReplacementCharacter)));
    EXPECT_EQ(ToGbk(shown), "server.example" + std::string(kWen) + "?");
}

// A template page state and the image it gives.
class TemplateImageTest : public testing::Test {
protected:
    TemplateImageTest() {
        fields.key = "temp";
        fields.registerAddress = "10";
        fields.dataType = 6;
        fields.decimalPlaces = 2;
        fields.dataOrder = 1;
        fields.values = {"1.25", "-0.5", "7", "35.5"};
        fields.templateIndex = 3;
    }
    TemplateImage Image() const {
        const TemplateBuild build = BuildTemplateImage(fields, stored);
        EXPECT_FALSE(build.refusedValue);
        return build.image;
    }

    TemplateFields fields;
    JSONTemplate::Entry stored{};
};

TEST_F(TemplateImageTest, LaysOutTheTemplateThenTheIndex) {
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
        fields.registerAddress = c.text;
        EXPECT_EQ(Image()[11], c.high) << c.text;
        EXPECT_EQ(Image()[12], c.low) << c.text;
    }
}

TEST_F(TemplateImageTest, KeyIsCutToTenBytesWithoutHalfACharacter) {
    fields.key = "abcdefghijkl";
    TemplateImage image = Image();
    EXPECT_EQ(image[0], 10);
    EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 11), "abcdefghij");
    EXPECT_EQ(image[11], 0x00); // the register stays where it belongs
    EXPECT_EQ(image[12], 0x10);

    fields.key = "a" + std::string(kWen) + std::string(kDu) + std::string(kWen) + std::string(kDu) +
                 std::string(kWen);
    image = Image();
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(image[10], 0);
}

TEST_F(TemplateImageTest, DecimalPlacesCountForEveryType) {
    fields.dataType = 0; // uint16: the places list is hidden but still read
    fields.decimalPlaces = 3;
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
        fields.values = {"1.25", "-0.5", "7", "35.5"};
        fields.values[c.value] = c.text;
        const TemplateBuild build = BuildTemplateImage(fields, stored);
        EXPECT_EQ(build.refusedValue, c.value) << c.text;
        EXPECT_EQ(build.refusal, c.fault) << c.text;
    }
    fields.values = {"8191", "-8.191", "0.001", ""};
    EXPECT_FALSE(BuildTemplateImage(fields, stored).refusedValue);
}

Kt310SampleInput JsonInput() {
    Kt310SampleInput input;
    input.dataFormat = 1;
    input.reportCount = 2;
    input.attributes[0] = {2, "devid", ""};
    input.dataKey = "data";
    input.timeKey = "time";
    input.temperatureKey = "temp";
    input.humidityKey = "humi";
    return input;
}

TEST(Kt310Sample, JsonExample) {
    EXPECT_EQ(Kt310SampleText(JsonInput()),
              "{\"devid\":\"93312190\"; \"data\": {[\"time\":\"1673082950\", \"temp\":23.5, "
              "\"humi\":40.8], [\"time\":\"1673082950\", \"temp\":23.5, \"humi\":40.8]}}");
}

TEST(Kt310Sample, JsonAttributesAndReadings) {
    Kt310SampleInput input = JsonInput();
    input.attributes[0] = {1, "site", ""}; // the current custom attribute without value: nothing
    input.attributes[2] = {1, "", "x"};    // another custom attribute always shows
    input.attributes[3] = {5, "sim", ""};
    input.attributes[4] = {9, "odd", "y"}; // a type the list does not know: nothing
    input.timeKey.clear();
    input.reportCount = 7;
    EXPECT_EQ(Kt310SampleText(input),
              "{\"\":\"x\"; \"sim\":\"460082680100024\"; \"data\": {[\"temp\":23.5, "
              "\"humi\":40.8], [\"temp\":23.5, \"humi\":40.8], ...}}");
    input.reportCount = 0;
    input.attributes = {};
    EXPECT_EQ(Kt310SampleText(input), "{\"data\": {[\"temp\":23.5, \"humi\":40.8]}}");
}

TEST(Kt310Sample, HexPassThrough) {
    Kt310SampleInput input;
    input.dataFormat = 0;
    input.deviceId = input.firmwareVersion = input.imei = input.imsi = input.timeStamp = true;
    input.reportCount = 2;
    EXPECT_EQ(Kt310SampleText(input), "设备ID + 固件版本 + IMEI + IMSI + 时间戳1 + 温度1 + 湿度1 + "
                                      "时间戳2 + 温度2 + 湿度2");
    input = {};
    input.dataFormat = 0;
    const struct {
        std::uint8_t count;
        bool timeStamp;
        const char* text;
    } cases[] = {{0, false, "温度 + 湿度"},
                 {1, true, "时间戳 + 温度 + 湿度"},
                 {2, false, "温度1 + 湿度1 + 温度2 + 湿度2"},
                 {255, false, "温度1 + 湿度1 + 温度2 + 湿度2 + ..."},
                 {3, true, "时间戳1 + 温度1 + 湿度1 + 时间戳2 + 温度2 + 湿度2 + ..."}};
    for (const auto& c : cases) {
        input.reportCount = c.count;
        input.timeStamp = c.timeStamp;
        EXPECT_EQ(Kt310SampleText(input), c.text) << int(c.count);
    }
}

TEST(Kt310Sample, NoFormatSelected) {
    Kt310SampleInput input = JsonInput();
    input.dataFormat = -1;
    EXPECT_EQ(Kt310SampleText(input), "{");
}

} // namespace
} // namespace kelsun
