// Code page 936 and UTF-8 both ways, run alike on Linux (iconv) and under Wine (the Windows
// code-page functions).

#include "common/Cp936Text.h"
#include "common/Utf8Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace kelsun {
namespace {

struct Cp936Case {
    const char* bytes;
    const char* utf8;
};

class Cp936ToUtf8Text : public ::testing::TestWithParam<Cp936Case> {};

TEST_P(Cp936ToUtf8Text, BecomesUtf8WithOneQuestionMarkPerBadByte) {
    EXPECT_EQ(Cp936ToUtf8(GbkText(GetParam().bytes)), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp936ToUtf8Text,
    ::testing::Values(Cp936Case{"KT320-01", "KT320-01"},
                      Cp936Case{"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},     // 中文
                      Cp936Case{"\xC9\xE8\xB1\xB8 A", "\xE8\xAE\xBE\xE5\xA4\x87 A"}, // 设备 A
                      Cp936Case{"ab\xD6", "ab?"}, // cut off after a lead byte
                      Cp936Case{"\xFF"
                                "A",
                                "?A"}, // no character starts with 0xFF
                      Cp936Case{"", ""}));

TEST(Utf8ToCp936, ConvertsWhatTheCodePageHasAndBackAgain) {
    for (const char* utf8 : {"", "Client-01", "\xE4\xB8\xAD\xE6\x96\x87",
                             "\xE8\xAE\xBE\xE5\xA4\x87 A", "\xE5\x8C\x97\xE4\xBA\xAC/topic"}) {
        const std::optional<GbkText> bytes = Utf8ToCp936(utf8);
        ASSERT_TRUE(bytes.has_value()) << utf8;
        EXPECT_EQ(Cp936ToUtf8(*bytes), utf8);
    }
    EXPECT_EQ(Utf8ToCp936("\xE4\xB8\xAD\xE6\x96\x87")->Bytes(), "\xD6\xD0\xCE\xC4");
}

TEST(Utf8ToCp936, RefusesWhatTheCodePageLacksOrIsNoUtf8) {
    for (const char* utf8 : {"ok \xF0\x9F\x98\x80",      // an emoji
                             "\xD8\xB3\xD9\x84\xD8\xA7", // Arabic
                             "\xE0\xB8\x81",             // Thai
                             "\xD6\xD0\xCE\xC4",         // GBK bytes, no UTF-8
                             "ab\xE4\xB8"}) {            // cut off
        EXPECT_FALSE(Utf8ToCp936(utf8).has_value()) << utf8;
    }
}

TEST(IsValidUtf8, TellsUtf8FromCodePage936) {
    for (const char* text : {"", "IMEI,Client_ID", "\xEF\xBB\xBFIMEI", "\xE4\xB8\xAD\xE6\x96\x87",
                             "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    }
    for (const char* text : {"\xD6\xD0\xCE\xC4",  // 中文 in code page 936
                             "\xC9\xE8\xB1\xB8",  // 设备 in code page 936
                             "ab\xE4\xB8",         // cut off
                             "\xC0\xAF",           // overlong "/"
                             "\xED\xA0\x80",      // a surrogate
                             "\xF4\x90\x80\x80", // beyond U+10FFFF
                             "\x80"}) {            // a lone continuation byte
        EXPECT_FALSE(IsValidUtf8(text)) << text;
    }
}

} // namespace
} // namespace kelsun
