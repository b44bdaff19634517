/*
 * Tests the page for the wireless sensor's report settings: the data format, period, count, report
 * parts, key names and attributes. Attaching a record shows only part of the block; ShowBlock
 * fills in the rest, so tests that depend on stored boxes, keys or attributes call it first. The
 * format and the attribute type decide which controls are visible, and a sample text follows the
 * settings. Changing the attribute stores the shown one, while a write checks the period and
 * count, stores the page in the record and then requests the write.
 */
#include "pages/ConfigKT310.h"
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "view/ListPageControls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kelsun {
namespace {

constexpr int kDataFormat = Kt310Control::DataFormatList;
constexpr int kPeriod = Kt310Control::CollectPeriodEdit;
constexpr int kCount = Kt310Control::ReportCountEdit;
constexpr int kAttributeList = Kt310Control::AttributeList;
constexpr int kTypeList = Kt310Control::AttributeTypeList;
constexpr int kName = Kt310Control::AttributeNameEdit;
constexpr int kValue = Kt310Control::AttributeValueEdit;
namespace C = Kt310Control;
constexpr auto kKeyEdits = C::KeyEdits;

// These belong to format 0 and are hidden for the JSON format.
constexpr std::array<int, 8> kHexControls{C::TimeStampBox, C::DeviceIdBox,     C::FirmwareBox,
                                          C::ImeiBox,      C::ImsiBox,         C::TemperatureBox,
                                          C::HumidityBox,  C::ReportPartsLabel};
// Shown with format 1 whatever the attribute type. The attribute's name and value are kept in
// lists of their own, because the type decides about them too.
constexpr std::array<int, 14> kJsonControls{C::AttributeList,      C::AttributeIndexLabel,
                                            C::AttributeTypeList,  C::AttributeTypeLabel,
                                            C::DataKeyEdit,        C::DataKeyLabel,
                                            C::TimeKeyEdit,        C::TimeKeyLabel,
                                            C::TemperatureKeyEdit, C::TemperatureKeyLabel,
                                            C::HumidityKeyEdit,    C::HumidityKeyLabel,
                                            C::AttributeFrame,     C::KeyFrame};
constexpr std::array<int, 2> kNameControls{C::AttributeNameEdit, C::AttributeNameLabel};
constexpr std::array<int, 2> kValueControls{C::AttributeValueEdit, C::AttributeValueLabel};

// Builds a fixed-size field with the text at the offset and zeros everywhere else. std::copy
// checks no bounds, so the offset plus the text length must not exceed N.
template <std::size_t N>
std::array<std::uint8_t, N> Field(std::string_view text, std::size_t offset = 0) {
    std::array<std::uint8_t, N> field{};
    std::copy(text.begin(), text.end(), field.begin() + static_cast<std::ptrdiff_t>(offset));
    return field;
}

// An attribute value has its type in byte 0 and its text from byte 2 on, which leaves 30 bytes for
// the text. Byte 1 stays zero.
std::array<std::uint8_t, 32> Value(std::uint8_t type, std::string_view text) {
    auto value = Field<32>(text, 2);
    value[0] = type;
    return value;
}

class ConfigKT310Test : public test::PageTest {
protected:
    ConfigKT310Test() {
        // The period is stored high byte first, 0x0078 = 120, followed by the count 5. In 0x11 the
        // low digit is the list index of the format and 0x10 is the time stamp box; the final 0x01
        // is the IMEI box.
        const std::uint8_t head[] = {0x00, 0x78, 0x05, 0x00, 0x11, 0x01};
        record.SetKT310Head(head);
        // Attributes 0 and 2 are set and 1 is left blank, so the sample also has to skip an unused
        // one.
        record.SetAttributeName(0, Field<20>("devid"));
        record.SetAttributeValue(0, Value(2, ""));
        record.SetAttributeName(2, Field<20>("site"));
        record.SetAttributeValue(2, Value(1, "lab"));
        // The positions matter: they match the order of KeyEdits, from the data key to the
        // humidity key.
        const std::array<std::string_view, 4> keys{"data", "time", "temp", "humi"};
        for (std::uint8_t i = 0; i < keys.size(); ++i) {
            record.SetKeyName(i, Field<10>(keys[i]));
        }
        page.SetRequests(&requests);
        page.SetMessage(messages.Sink());
        page.AttachRecord(record);
    }

    QString Sample() const { return page.findChild<QLabel*>("labelSample")->text(); }
    KT310OnlineTH Block() const { return record.GetKT310OnlineTH(); }

    DeviceConfig record;
    test::RecordingRequests requests;
    test::RecordedMessages messages;
    CConfigKT310 page;
};

TEST_F(ConfigKT310Test, AttachShowsFormatPeriodAndCount) {
    EXPECT_EQ(page.ComboIndex(kDataFormat), 1);
    EXPECT_EQ(page.Text(kPeriod), "120"_gbk);
    EXPECT_EQ(page.Text(kCount), "5"_gbk);
    EXPECT_EQ(page.ComboIndex(kAttributeList), 0);
    EXPECT_TRUE(page.Checked(Kt310Control::TemperatureBox));
    EXPECT_TRUE(page.Checked(Kt310Control::HumidityBox));
    EXPECT_FALSE(page.Checked(Kt310Control::TimeStampBox)); // the boxes wait for a read
    EXPECT_EQ(page.Text(kKeyEdits[0]), ""_gbk);
}

TEST_F(ConfigKT310Test, ShowBlockFillsEveryControl) {
    page.ShowBlock();
    EXPECT_TRUE(page.Checked(Kt310Control::TimeStampBox));
    EXPECT_FALSE(page.Checked(Kt310Control::DeviceIdBox));
    EXPECT_FALSE(page.Checked(Kt310Control::FirmwareBox));
    EXPECT_TRUE(page.Checked(Kt310Control::ImeiBox));
    EXPECT_FALSE(page.Checked(Kt310Control::ImsiBox));
    EXPECT_EQ(page.Text(kKeyEdits[0]), "data"_gbk);
    EXPECT_EQ(page.Text(kKeyEdits[3]), "humi"_gbk);
    EXPECT_EQ(page.Text(kName), "devid"_gbk);
    EXPECT_EQ(page.ComboIndex(kTypeList), 2);
    // Attribute 0 has type 2 and gets a made-up value, while type 1 shows its own stored text,
    // "lab". Two groups and an ellipsis stand for the reports, however many the count asks for.
    EXPECT_EQ(Sample(), QStringLiteral("{\"devid\":\"93312190\"; \"site\":\"lab\"; \"data\": "
                                       "{[\"time\":\"1673082950\", \"temp\":23.5, "
                                       "\"humi\":40.8], [\"time\":\"1673082950\", "
                                       "\"temp\":23.5, \"humi\":40.8], ...}}"));
}

// Several attributes make the sample four lines and more, more than its place on the page holds
// at once: every line can still be read, scrolled into view.
TEST_F(ConfigKT310Test, EveryLineOfTheSampleCanBeRead) {
    // Attributes 1, 3 and 4 join the two from the fixture, and the long texts force the label to
    // wrap.
    record.SetAttributeName(1, Field<20>("installation-site"));
    record.SetAttributeValue(1, Value(1, "building-7-floor-3-room-12"));
    record.SetAttributeName(3, Field<20>("imei-of-the-sensor"));
    record.SetAttributeValue(3, Value(4, ""));
    record.SetAttributeName(4, Field<20>("imsi-of-the-sim-card"));
    record.SetAttributeValue(4, Value(5, ""));
    page.ShowBlock();
    // Sizes and the visible region mean something only once the page is shown and its layout has
    // run, hence the event processing before measuring.
    page.show();
    QApplication::processEvents();

    auto* label = page.findChild<QLabel*>("labelSample");
    // The height the wrapped text needs at the label's present width, used below as the measure
    // for a label that cuts nothing off.
    const int needed = label->heightForWidth(label->width());
    ASSERT_GE(needed, 4 * label->fontMetrics().lineSpacing()); // the case in point
    EXPECT_GE(label->height(), needed);                        // no line is cut off
    const QRect shown = label->visibleRegion().boundingRect();
    // A label that is fully visible needs no scrolling. Otherwise the parents are searched, up to
    // the page itself, for the scroll area around it.
    if (shown.height() < label->height()) {
        QAbstractScrollArea* area = nullptr;
        for (QWidget* up = label->parentWidget(); up != &page && area == nullptr;
             up = up->parentWidget()) {
            area = qobject_cast<QAbstractScrollArea*>(up);
        }
        ASSERT_NE(area, nullptr) << "lines out of sight and no way to scroll to them";
        // The scroll range has to cover what the viewport hides: a label 120 high in a viewport of
        // 80 needs a maximum of at least 40.
        EXPECT_GE(area->verticalScrollBar()->maximum(),
                  label->height() - area->viewport()->height());
        // Scrolling helps only if the area itself lies within the page, so its rectangle is mapped
        // to page coordinates.
        EXPECT_TRUE(page.rect().contains(QRect(area->mapTo(&page, QPoint()), area->size())));
    }
}

// One combination of format and attribute type with the visibility expected of the four control
// groups. A format of -1 means that no list item is selected.
struct VisibilityCase {
    int format;
    int type;
    bool hex, json, name, value;
};

// Takes the filled record and page from ConfigKT310Test and adds the parameter, so each case
// starts with a fresh page.
class KT310VisibilityTest : public ConfigKT310Test,
                            public testing::WithParamInterface<VisibilityCase> {};

TEST_P(KT310VisibilityTest, ControlsFollowFormatAndType) {
    const VisibilityCase& c = GetParam();
    page.SetComboIndex(kDataFormat, c.format);
    // Choosing the type comes last, as the visibility is expected to reflect both lists after this
    // one choice.
    test::Choose(page, kTypeList, c.type);
    // Takes ids by auto because the control lists are arrays of different lengths. The id is
    // printed on failure, since the loop hides which control it was.
    const auto expect = [this](auto ids, bool visible) {
        for (int id : ids) {
            EXPECT_EQ(page.ControlVisible(id), visible) << id;
        }
    };
    expect(kHexControls, c.hex);
    expect(kJsonControls, c.json);
    expect(kNameControls, c.name);
    expect(kValueControls, c.value);
}

// Type 0 hides name and value, type 1 shows both, and types 2 and 5 show the name only. In format
// 0 the type has no effect, and without a format nothing is shown.
INSTANTIATE_TEST_SUITE_P(Sets, KT310VisibilityTest,
                         testing::Values(VisibilityCase{0, 1, true, false, false, false},
                                         VisibilityCase{1, 0, false, true, false, false},
                                         VisibilityCase{1, 1, false, true, true, true},
                                         VisibilityCase{1, 2, false, true, true, false},
                                         VisibilityCase{1, 5, false, true, true, false},
                                         VisibilityCase{-1, 1, false, false, false, false}));

TEST_F(ConfigKT310Test, SwitchingAttributesStoresTheShownOneFirst) {
    page.ShowBlock();
    page.SetText(kName, "alpha"_gbk);
    // The attribute was of type 2 and had no text of its own; type 1 is the one that takes the
    // typed value.
    test::Choose(page, kTypeList, 1);
    page.SetText(kValue, "v1"_gbk);
    // Leaving attribute 0 stores its name, type and text before the fields are filled from
    // attribute 2.
    test::Choose(page, kAttributeList, 2);
    EXPECT_EQ(Block().GetAttributeName(0), Field<20>("alpha"));
    EXPECT_EQ(Block().GetAttributeValue(0), Value(1, "v1"));
    EXPECT_EQ(page.Text(kName), "site"_gbk);
    EXPECT_EQ(page.Text(kValue), "lab"_gbk);
    EXPECT_EQ(page.ComboIndex(kTypeList), 1);
    test::Choose(page, kAttributeList, 0);
    EXPECT_EQ(page.Text(kName), "alpha"_gbk);
    EXPECT_EQ(page.Text(kValue), "v1"_gbk);
    EXPECT_EQ(page.CurrentAttribute(), 0);
}

TEST_F(ConfigKT310Test, ReportCountIsCheckedAsItIsTyped) {
    const auto error = std::make_pair(QStringLiteral("正确范围大于0，小于等于255"),
                                      QStringLiteral("上报频次错误！"));
    // The check runs on the text change itself and pulls the number to the nearer end of the byte
    // range, 255 or 0.
    page.SetText(kCount, "300"_gbk);
    EXPECT_EQ(page.Text(kCount), "255"_gbk);
    page.SetText(kCount, "-1"_gbk);
    EXPECT_EQ(page.Text(kCount), "0"_gbk);
    // One message per bad entry: putting the corrected text into the field raises no second one.
    EXPECT_EQ(messages.shown, (std::vector{error, error}));
    page.SetText(kCount, "0"_gbk);
    // Typing a plain 0 is let through without a message; it is refused only when the page is
    // written.
    EXPECT_EQ(messages.shown.size(), 2U);
    // What the message says is what the write keeps to: neither 0 nor an empty count is written.
    const DeviceConfig before = record;
    for (const char* count : {"0", ""}) {
        page.SetText(kCount, GbkText(count));
        page.OnWritePage();
        EXPECT_EQ(record, before) << count;
        EXPECT_EQ(messages.shown.back(), error) << count;
    }
    EXPECT_TRUE(requests.calls.empty());
    // The smallest count accepted, showing that the refusal ends right above 0.
    page.SetText(kCount, "1"_gbk);
    page.OnWritePage();
    EXPECT_EQ(Block().GetReportFrequency(), 1);
}

TEST_F(ConfigKT310Test, CollectionPeriodOutOfRangeRefusesTheWrite) {
    const DeviceConfig before = record;
    // 119 is just under the minimum of 120. 65656 is 65536 + 120, so cut to 16 bits it would pass
    // as a valid 120; the range has to be checked on the full number.
    for (const char* period : {"119", "", "65656"}) {
        page.SetText(kPeriod, GbkText(period));
        test::Click(page, Kt310Control::WriteButton);
        EXPECT_EQ(record, before) << period;
    }
    EXPECT_TRUE(requests.calls.empty());
    ASSERT_EQ(messages.shown.size(), 3U);
    EXPECT_EQ(messages.shown[0],
              std::make_pair(QStringLiteral("上报周期最小值为120秒, 请重新设置！"),
                             QStringLiteral("无线传感器设置！")));
    // An empty period counts as too short and gets the same message as 119.
    EXPECT_EQ(messages.shown[1], messages.shown[0]);
    EXPECT_EQ(messages.shown[2].second, QStringLiteral("无线传感器设置！"));
}

TEST_F(ConfigKT310Test, WriteStoresThePageThenAsksForTheWrite) {
    // Puts the stored boxes and key names on the page first. The write takes them from the
    // controls, and after attaching alone the boxes and keys are not yet filled in.
    page.ShowBlock();
    page.SetText(kPeriod, "600"_gbk);
    page.SetText(kCount, "7"_gbk);
    test::Choose(page, kDataFormat, 0);
    for (int box : {Kt310Control::DeviceIdBox, Kt310Control::FirmwareBox, Kt310Control::ImsiBox}) {
        test::Click(page, box);
    }
    page.SetText(kKeyEdits[0], "abcdefghijkl"_gbk); // set from outside the field's own limit
    page.SetText(kName, "id2"_gbk);
    test::Click(page, Kt310Control::WriteButton);

    // The request names only the command, so the data has to be in the record by the time it is
    // made; the checks below look for it there.
    EXPECT_EQ(requests.calls, std::vector<std::string>{"write 8"}); // kWriteKt310Format
    EXPECT_EQ(Block().GetCollectPeriod(), 600);
    EXPECT_EQ(Block().GetReportFrequency(), 7);
    // The time stamp was already on (0x10), the device ID and firmware boxes add 0x60 together,
    // and format 0 leaves the low digit at 0.
    EXPECT_EQ(Block().GetReportFormat(), 0x70);
    // IMEI, set from the start, is 0x01 and IMSI adds 0x02.
    EXPECT_EQ(Block().GetReportExtras(), 0x03);
    // Twelve characters are cut to the ten bytes a key name holds.
    EXPECT_EQ(Block().GetKeyName(0), Field<10>("abcdefghij"));
    EXPECT_EQ(Block().GetKeyName(1), Field<10>("time"));
    EXPECT_EQ(Block().GetAttributeName(0), Field<20>("id2"));
    EXPECT_EQ(Block().GetAttributeValue(0), Value(2, ""));
}

TEST_F(ConfigKT310Test, HexSampleFollowsTheBoxes) {
    test::Choose(page, kDataFormat, 0);
    page.SetText(kCount, "2"_gbk);
    for (int box : {Kt310Control::TimeStampBox, Kt310Control::DeviceIdBox,
                    Kt310Control::FirmwareBox, Kt310Control::ImeiBox, Kt310Control::ImsiBox}) {
        // Unchecking first makes the click end in the checked state whatever the box held before,
        // and the click is what lets the page react.
        page.SetChecked(box, false);
        test::Click(page, box);
    }
    EXPECT_EQ(Sample(),
              QStringLiteral("设备ID + 固件版本 + IMEI + IMSI + 时间戳1 + 温度1 + 湿度1 + "
                             "时间戳2 + 温度2 + 湿度2"));
}

TEST_F(ConfigKT310Test, AFormatWithoutListItemIsWrittenBackAsItWas) {
    // The low digit of 0x12 is 2, which has no entry in the format list. The period and count
    // remain valid, so the write below is not refused for them.
    const std::uint8_t head[] = {0x00, 0x78, 0x05, 0x00, 0x12, 0x00};
    record.SetKT310Head(head);
    page.ShowBlock();
    EXPECT_EQ(page.ComboIndex(kDataFormat), -1);
    EXPECT_EQ(Sample(), QStringLiteral("{"));
    for (int id : kJsonControls) {
        EXPECT_FALSE(page.ControlVisible(id)) << id;
    }
    page.OnWritePage();
    // With nothing selected in the list the stored format digit 2 must survive, and the time stamp
    // box brings back the 0x10.
    EXPECT_EQ(Block().GetReportFormat(), 0x12);
}

TEST_F(ConfigKT310Test, ReadAsksForTheBlock) {
    test::Click(page, Kt310Control::ReadButton);
    EXPECT_EQ(requests.calls, std::vector<std::string>{"read 24 0"}); // kReadKt310Format
}

} // namespace
} // namespace kelsun
