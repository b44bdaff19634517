/*
 * Drives the page that edits JSON templates through its controls and compares the bytes that reach
 * a DeviceConfig or a recorded write request. The fixture puts one known template at index 1 and
 * leaves the rest blank, so a shown template differs from an empty one. Edits go from the controls
 * into the record when another template is chosen, and into a request image when the write button
 * is clicked. A value that cannot be encoded stops both paths and raises a message. Requests and
 * messages pile up within a test, so tests that count them in a loop clear them first.
 */
#include "pages/ConfigJSONTemplate.h"
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "view/ListPageControls.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

constexpr int kIndexList = JsonTemplateControl::IndexList;
constexpr int kKey = JsonTemplateControl::KeyEdit;
constexpr int kRegister = JsonTemplateControl::RegisterEdit;
constexpr int kDataType = JsonTemplateControl::DataTypeList;
constexpr int kDataOrder = JsonTemplateControl::DataOrderList;
constexpr int kPlaces = JsonTemplateControl::DecimalPlacesList;
constexpr int kPlacesLabel = JsonTemplateControl::DecimalPlacesLabel;
constexpr int kA = JsonTemplateControl::FirstValueEdit;
constexpr int kB = JsonTemplateControl::FirstValueEdit + 1;
constexpr int kTl = JsonTemplateControl::FirstValueEdit + 2;
constexpr int kTh = JsonTemplateControl::FirstValueEdit + 3;

// Template 1 as this page builds it: key "temp", register 0x0010, float32 with two places,
// order BADC, A 1.25, B -0.5, TL 7, TH 35.5.
const std::string kTemplateHex = "0474656D7000000000000000108601407DA005000721630";

// The entry starts zeroed, so a shorter text leaves its tail at zero. HexTextToBytes gets no size,
// only a pointer, so the text may hold at most 48 digits, two for each of the 24 bytes.
JSONTemplate::Entry EntryOf(const std::string& hex) {
    JSONTemplate::Entry entry{};
    HexTextToBytes(hex, entry.data());
    return entry;
}

class ConfigJSONTemplateTest : public test::PageTest {
protected:
    ConfigJSONTemplateTest() {
        // kTemplateHex stops at 47 digits, in the middle of byte 23. The appended 0 completes the
        // 24 bytes; tests that need a longer image append their own ending instead.
        record.SetJSONTemplate(1, EntryOf(kTemplateHex + "0"));
        page.SetRequests(&requests);
        page.SetMessage(messages.Sink());
        page.AttachRecord(record);
    }

    JSONTemplate::Entry Entry(std::uint8_t i) const { return record.GetJSONTemplate().GetEntry(i); }

    // Members are destroyed in reverse order, so the page, declared last, goes before the record
    // and the recorders it was connected to. Keep it last.
    DeviceConfig record;
    test::RecordingRequests requests;
    test::RecordedMessages messages;
    CConfigJSONTemplate page;
};

TEST_F(ConfigJSONTemplateTest, ShowItemFillsEveryControl) {
    test::Choose(page, kIndexList, 1);
    EXPECT_EQ(page.Text(kKey), "temp"_gbk);
    EXPECT_EQ(page.Text(kRegister), "0010"_gbk);
    // The type and the decimal places share byte 13: 0x86 has 2 in its top two bits and 6 in its
    // low bits. The order comes from byte 14, which is 0x01.
    EXPECT_EQ(page.ComboIndex(kDataType), 6);
    EXPECT_EQ(page.ComboIndex(kPlaces), 2);
    EXPECT_EQ(page.ComboIndex(kDataOrder), 1);
    // A number takes two bytes: the sign in bit 15, the count of decimal places in the two bits
    // below it, then the digits. 0x407D is two places and 125, so 1.25; 0xA005 is negative, one
    // place and 5, so -0.5; 0x2163 is one place and 355, so 35.5.
    EXPECT_EQ(page.Text(kA), "1.25"_gbk);
    EXPECT_EQ(page.Text(kB), "-0.5"_gbk);
    EXPECT_EQ(page.Text(kTl), "7"_gbk);
    EXPECT_EQ(page.Text(kTh), "35.5"_gbk);
    EXPECT_TRUE(page.ControlVisible(kPlaces));
    EXPECT_TRUE(page.ControlVisible(kPlacesLabel));
}

TEST_F(ConfigJSONTemplateTest, DecimalPlacesShowOnlyForFloatTypes) {
    for (int type = 0; type < 7; ++type) {
        test::Choose(page, kDataType, type);
        const bool isFloat = type == 5 || type == 6;
        EXPECT_EQ(page.ControlVisible(kPlaces), isFloat) << type;
        EXPECT_EQ(page.ControlVisible(kPlacesLabel), isFloat) << type;
    }
    // The visibility must follow a template being shown as well as a type being picked by hand, so
    // both ways are tried.
    test::Choose(page, kIndexList, 1); // shown float32 template
    EXPECT_TRUE(page.ControlVisible(kPlaces));
    test::Choose(page, kIndexList, 2); // uint16
    EXPECT_FALSE(page.ControlVisible(kPlaces));
}

TEST_F(ConfigJSONTemplateTest, AnUntouchedTemplateIsLeftAsItWas) {
    test::Choose(page, kIndexList, 1);
    // Copied while template 1 is on show, so the comparison covers leaving it. The whole record is
    // compared, which also catches a switch that alters some other setting.
    const DeviceConfig before = record;
    test::Choose(page, kIndexList, 4);
    EXPECT_EQ(record, before);
}

TEST_F(ConfigJSONTemplateTest, SwitchingStoresAChangedTemplateFirst) {
    test::Choose(page, kIndexList, 1);
    test::Choose(page, kDataType, 0);
    test::Choose(page, kPlaces, 3); // hidden for uint16, still part of byte 13
    page.SetText(kTh, "-12.5"_gbk);
    test::Choose(page, kIndexList, 2);
    const JSONTemplate::Entry stored = Entry(1);
    // Three places in the top two bits give 0xC0, and type 0 adds nothing to it.
    EXPECT_EQ(stored[13], 0xC0);
    // -12.5 becomes 0xA07D: the sign bit, one place (0x2000) and the digits 125 (0x7D).
    EXPECT_EQ(stored[21], 0xA0);
    EXPECT_EQ(stored[22], 0x7D);
    test::Choose(page, kIndexList, 1);
    EXPECT_EQ(page.Text(kTh), "-12.5"_gbk);
    EXPECT_EQ(page.ComboIndex(kPlaces), 3);
}

TEST_F(ConfigJSONTemplateTest, ChoosingTheShownTemplateAgainStoresAndShowsNothing) {
    // Template 0 is already on show after AttachRecord. The typed text tells the outcomes apart:
    // showing the template again would clear the field, and storing it would make entry 0
    // non-zero.
    page.SetText(kKey, "x"_gbk);
    test::Choose(page, kIndexList, 0);
    EXPECT_EQ(page.Text(kKey), "x"_gbk);
    EXPECT_EQ(Entry(0), JSONTemplate::Entry{});
}

TEST_F(ConfigJSONTemplateTest, WriteSendsTheImageAndStoresNothing) {
    test::Choose(page, kIndexList, 1);
    // Typing the same numbers again must give the same codes, so the expected image can be built
    // from the original digits.
    page.SetText(kTl, "7"_gbk);
    page.SetText(kTh, "35.5"_gbk);
    test::Click(page, JsonTemplateControl::WriteButton);
    // The recorded call ends in the image size: 24 bytes of template and one for its index.
    ASSERT_EQ(requests.calls, std::vector<std::string>{"json template 25"});
    std::vector<std::uint8_t> expected(25);
    // The first 0 of the ending completes byte 23 and the remaining 01 is byte 24, the index of
    // the shown template.
    HexTextToBytes(kTemplateHex + "001", expected.data());
    EXPECT_EQ(requests.images[0], expected);
}

TEST_F(ConfigJSONTemplateTest, AValueWithoutCodeIsRefusedWithAMessage) {
    test::Choose(page, kIndexList, 1);
    // With one place the digits are 10005, or 0x2715, which would run into bit 13, where the count
    // of places is kept. 100.5 needs only 1005 and fits.
    page.SetText(kA, "1000.5"_gbk);
    test::Click(page, JsonTemplateControl::WriteButton);
    EXPECT_TRUE(requests.calls.empty());
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_TRUE(messages.shown[0].first.startsWith(QStringLiteral("结果比例(A)超出范围")));
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("JSON模板"));

    // Switching away keeps the template and the typed value until it is fixed.
    test::Choose(page, kIndexList, 5);
    // The refused switch reports the value a second time, and the list is set back to the template
    // still on show.
    EXPECT_EQ(messages.shown.size(), 2U);
    EXPECT_EQ(page.ComboIndex(kIndexList), 1);
    EXPECT_EQ(page.ShownIndex(), 1);
    EXPECT_EQ(page.Text(kA), "1000.5"_gbk);
    EXPECT_EQ(Entry(1), EntryOf(kTemplateHex + "0"));

    page.SetText(kA, "100.5"_gbk);
    test::Choose(page, kIndexList, 5);
    EXPECT_EQ(page.ShownIndex(), 5);
    EXPECT_EQ(Entry(1)[15], 0x23); // 100.5: one place, digits 1005 = 0x23ED
    EXPECT_EQ(Entry(1)[16], 0xED);
}

// "1.5x" would be read as 1.05 and "1,5" as 1: a value that is no number is refused by name.
TEST_F(ConfigJSONTemplateTest, AValueThatIsNoNumberIsRefusedWithAMessage) {
    // The inputs cover a trailing letter, a space inside the number, a comma and a sign without
    // digits. They are spread over the four value fields, so each label is checked once.
    const struct {
        int edit;
        const char* typed;
        const char* label;
    } cases[] = {{kA + 1, "1.5x", "结果偏移(B)"},
                 {kA + 2, "1. 5", "上报下限(TL)"},
                 {kTh, "1,5", "上报上限(TH)"},
                 {kA, "-", "结果比例(A)"}};
    for (const auto& c : cases) {
        test::Choose(page, kIndexList, 1);
        // The refused switch at the end of the previous round left a message too, so the list is
        // emptied before the write is counted.
        messages.shown.clear();
        page.SetText(c.edit, GbkText(c.typed));
        test::Click(page, JsonTemplateControl::WriteButton);
        EXPECT_TRUE(requests.calls.empty()) << c.typed;
        ASSERT_EQ(messages.shown.size(), 1U) << c.typed;
        EXPECT_TRUE(messages.shown[0].first.startsWith(QString::fromUtf8(c.label)))
            << messages.shown[0].first.toStdString();
        EXPECT_EQ(messages.shown[0].second, QStringLiteral("JSON模板"));

        test::Choose(page, kIndexList, 5);
        EXPECT_EQ(page.ShownIndex(), 1) << c.typed;
        EXPECT_EQ(Entry(1), EntryOf(kTemplateHex + "0")) << c.typed;
        // Reloads the fields from the record to drop the bad text. Choosing index 1 at the top of
        // the loop would not do that, because it is already the shown template.
        page.ShowItem(1); // as the technician puts the value right
    }
}

TEST_F(ConfigJSONTemplateTest, KeyTakesTenBytesAtMost) {
    auto* edit = page.findChild<QLineEdit*>("editKey");
    edit->clear();
    // Typing arrives one character at a time, so the first ten are kept and the last two are
    // turned away.
    QTest::keyClicks(edit, "abcdefghijkl");
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
    edit->clear();
    // Inserted text is taken whole or not at all. The limit counts GBK bytes, two for each of
    // these characters: six make 12 and are refused, five make exactly 10.
    edit->insert(QStringLiteral("温度温度温度")); // 12 bytes
    EXPECT_TRUE(edit->text().isEmpty());
    edit->insert(QStringLiteral("温度温度温"));
    EXPECT_EQ(edit->text(), QStringLiteral("温度温度温"));
}

TEST_F(ConfigJSONTemplateTest, ReadAsksForTheListWithTheShownIndex) {
    test::Choose(page, kIndexList, 7);
    test::Click(page, JsonTemplateControl::ReadButton);
    EXPECT_EQ(requests.calls, std::vector<std::string>{"read 23 7"}); // kReadJsonTemplate
}

TEST_F(ConfigJSONTemplateTest, ProfileReplacesTheStartOfItsTemplateOnly) {
    const std::string whole = kTemplateHex + "0";
    // The profile keys count from 1 and the entries from 0, so Poll_JSON_Template1 fills entry 0.
    const CConfigProfile profile = ProfileWith("[JSONTemplate]\nPoll_JSON_Template1=" + whole +
                                               "\nPoll_JSON_Template2=" + whole.substr(0, 47) +
                                               "\nPoll_JSON_Template3=" + whole.substr(0, 20) +
                                               "\nPoll_JSON_Template4=" + whole + "AABBCCDD\n");
    // Filling entry 2 with 0xFF makes the untouched tail visible: 20 digits replace its first 10
    // bytes, and the other 14 must stay 0xFF.
    record.SetJSONTemplate(2, EntryOf(std::string(48, 'F')));
    page.LoadProfile(profile);
    EXPECT_EQ(Entry(0), EntryOf(whole));
    EXPECT_EQ(Entry(1), EntryOf(whole)); // 47 digits change nothing
    EXPECT_EQ(Entry(2), EntryOf(whole.substr(0, 20) + std::string(28, 'F')));
    EXPECT_EQ(Entry(3), EntryOf(whole)); // longer: only its own template
    EXPECT_EQ(Entry(4), JSONTemplate::Entry{});
    EXPECT_EQ(page.Text(kKey), "temp"_gbk); // template 0 shown again
}

} // namespace
} // namespace kelsun
