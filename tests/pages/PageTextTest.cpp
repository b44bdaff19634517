/*
 * Checks two kinds of plain text functions with no page involved: the conversion between code page
 * 936 bytes and QString, and the sample text built from a Kt310SampleInput. The conversion tests
 * feed in broken byte sequences and count what comes out, so a byte that vanishes shows up as a
 * wrong length. The sample tests fill an input structure, change a few fields and compare the
 * whole returned string, punctuation included.
 */
#include "pages/GbkText.h"
#include "pages/Kt310Sample.h"

#include <gtest/gtest.h>

#include <string>

namespace kelsun {
namespace {

// Code page 936: 温 = CE C2, 度 = B6 C8.
constexpr std::string_view kWen = "\xCE\xC2";
constexpr std::string_view kDu = "\xB6\xC8";

// Byte sequences that are no GBK become U+FFFD, one each, and nothing is dropped; in particular
// a lead byte whose second byte is missing at the end of the text.
TEST(GbkText, BytesThatAreNoGbkBecomeTheReplacementCharacter) {
    const QString wen = QStringLiteral("温");
    const QChar bad(QChar::ReplacementCharacter);
    // The literals are split after \x81 because a hex escape takes in all hex digits that follow:
    // "\x810" would be one oversized escape instead of the byte 81 and the character 0.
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
        // The count and character constructor keeps the byte 00 as a text of length 1; built from
        // a C string it would be empty.
        const std::string single(1, static_cast<char>(byte));
        EXPECT_EQ(FromGbk(single).size(), 1) << byte;
        const std::string tail = std::string(kDu) + single; // after a whole character
        // Two means 度 plus one character for the byte after it. A decoder that silently held back
        // an unfinished lead byte would give 1.
        EXPECT_EQ(FromGbk(tail).size(), 2) << byte;
    }
}

TEST(GbkText, ATextEndingInALoneLeadByteKeepsItsLengthBothWays) {
    const std::string profileText = "server.example" + std::string(kWen) + "\xCE";
    const QString shown = FromGbk(profileText);
    EXPECT_TRUE(shown.endsWith(QChar(QChar::ReplacementCharacter)));
    // U+FFFD has no code in page 936, so it goes back as "?". The last byte changes, but 14 + 2 +
    // 1 = 17 bytes went in and 17 come out.
    EXPECT_EQ(ToGbk(shown), "server.example" + std::string(kWen) + "?");
}

// The starting point of the JSON tests; each takes its own copy and changes only the fields it is
// about.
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
    // An empty time key takes the time out of each reading instead of leaving an unnamed value.
    input.timeKey.clear();
    // Above two readings the text stops at two and adds "...", so 7 prints no more than that.
    input.reportCount = 7;
    EXPECT_EQ(Kt310SampleText(input),
              "{\"\":\"x\"; \"sim\":\"460082680100024\"; \"data\": {[\"temp\":23.5, "
              "\"humi\":40.8], [\"temp\":23.5, \"humi\":40.8], ...}}");
    // A count of 0 still shows one reading.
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
    // Clears the flags set above, which would otherwise put their parts in front of each text
    // below.
    input = {};
    input.dataFormat = 0;
    // Readings are numbered only from a count of 2 on, and the dots begin at 3. 255 is the largest
    // count the field can hold.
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
        // Printed as int because a std::uint8_t would appear as a character in the failure
        // message.
        EXPECT_EQ(Kt310SampleText(input), c.text) << int(c.count);
    }
}

TEST(Kt310Sample, NoFormatSelected) {
    Kt310SampleInput input = JsonInput();
    // Keys and attributes stay filled in, so the lone brace comes from the format alone.
    input.dataFormat = -1;
    EXPECT_EQ(Kt310SampleText(input), "{");
}

} // namespace
} // namespace kelsun
