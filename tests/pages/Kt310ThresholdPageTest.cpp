// The KT310 threshold page moves the switch and the four limit bytes between the record and its
// controls, refusing limits their bytes cannot hold.
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "pages/ConfigKT310Threshold.h"
#include "view/ListPageControls.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <array>

namespace kelsun {
namespace {

using Register = std::array<std::uint8_t, DeviceConfig::kRegisterSize>;

constexpr int kSwitchBox = Kt310ThresholdControl::SwitchBox;
constexpr int kTemperatureLower = Kt310ThresholdControl::TemperatureLowerEdit;
constexpr int kTemperatureUpper = Kt310ThresholdControl::TemperatureUpperEdit;
constexpr int kHumidityLower = Kt310ThresholdControl::HumidityLowerEdit;
constexpr int kHumidityUpper = Kt310ThresholdControl::HumidityUpperEdit;

// The record is not attached here, so a test can fill it first. The page is declared last and
// therefore destroyed before the record and recorders it uses.
class Kt310ThresholdPageTest : public test::PageTest {
protected:
    Kt310ThresholdPageTest() {
        page.SetRequests(&requests);
        page.SetMessage(messages.Sink());
    }

    test::RecordingRequests requests;
    test::RecordedMessages messages;
    DeviceConfig record;
    CConfigKT310Threshold page;
};

// A limit register holds the lower limit in its first byte and the upper in its second. The switch
// counts as on with the 1 in the first byte, although the page itself writes it in the second.
TEST_F(Kt310ThresholdPageTest, AttachShowsTheRecord) {
    record.SetThresholdSwitch(Register{1, 0});
    record.SetTemperatureLimits(Register{0, 255});
    record.SetHumidityLimits(Register{20, 90});
    page.AttachRecord(record);
    EXPECT_TRUE(page.Checked(kSwitchBox));
    EXPECT_EQ(page.Text(kTemperatureLower), "0"_gbk);
    EXPECT_EQ(page.Text(kTemperatureUpper), "-1"_gbk); // 0xFF: a two's-complement temperature
    EXPECT_EQ(page.Text(kHumidityLower), "20"_gbk);
    EXPECT_EQ(page.Text(kHumidityUpper), "90"_gbk);

    // Attaching again must also clear a box that was ticked, not just tick an empty one.
    record.SetThresholdSwitch(Register{0, 0});
    page.AttachRecord(record);
    EXPECT_FALSE(page.Checked(kSwitchBox));
}

// Temperatures travel as two's-complement bytes (-5 is 0xFB), humidity as 0..100; a number
// outside its byte would reach the sensor as another one (300 as 44), so it is refused.
TEST_F(Kt310ThresholdPageTest, WriteStoresEachLimitInItsByteThenAsks) {
    page.AttachRecord(record);
    // The number is read from the start of the text, so a plus sign is taken and 12abc counts as
    // 12. The rows include the outermost values: 127 and -128, stored as 256 - 128 = 0x80, and
    // humidity 0 and 100.
    const struct {
        const char* temperature;
        const char* humidity;
        std::uint8_t temperatureByte;
        std::uint8_t humidityByte;
    } cases[] = {{"-5", "50", 0xFB, 50},
                 {"127", "100", 0x7F, 100},
                 {"-128", "0", 0x80, 0},
                 {"+20", "12abc", 20, 12},
                 {"0", "99", 0, 99}};
    for (const auto& c : cases) {
        page.SetChecked(kSwitchBox, true);
        // Both limits get the same text, which shows that a lower limit equal to the upper one is
        // accepted.
        page.SetText(kTemperatureLower, GbkText(c.temperature));
        page.SetText(kTemperatureUpper, GbkText(c.temperature));
        page.SetText(kHumidityLower, GbkText(c.humidity));
        page.SetText(kHumidityUpper, GbkText(c.humidity));
        page.WritePage();
        EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 1}));
        EXPECT_EQ(record.GetTemperatureLimits(), (Register{c.temperatureByte, c.temperatureByte}))
            << c.temperature;
        EXPECT_EQ(record.GetHumidityLimits(), (Register{c.humidityByte, c.humidityByte}))
            << c.humidity;
    }
    // One request for each write, however many registers it stored.
    EXPECT_EQ(requests.calls.size(), std::size(cases));
    EXPECT_EQ(requests.calls.back(), "write 9");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Kt310ThresholdPageTest, ALimitOutsideItsByteOrAboveItsUpperLimitIsRefusedAndNothingStored) {
    // Rows change one field against limits of -10 to 30 degrees and 20 to 90 percent. 128 is the
    // first number past a signed byte, and 99999999999 does not even fit 32 bits. 31 and 19 fit
    // their bytes but cross the other limit; that message starts with the lower limit's label,
    // whichever field was typed.
    const struct {
        int field;
        const char* typed;
        const char* label;
    } cases[] = {{kTemperatureLower, "300", "温度阈值下限(度)"},
                 {kTemperatureLower, "128", "温度阈值下限(度)"},
                 {kTemperatureUpper, "-129", "温度阈值上限(度)"},
                 {kTemperatureUpper, "256", "温度阈值上限(度)"},
                 {kTemperatureUpper, "-", "温度阈值上限(度)"},
                 {kTemperatureUpper, "99999999999", "温度阈值上限(度)"},
                 {kHumidityLower, "101", "湿度阈值下限(%)"},
                 {kHumidityUpper, "-1", "湿度阈值上限(%)"},
                 {kHumidityUpper, "-", "湿度阈值上限(%)"},
                 // An empty field read as 0; a lower limit above the upper one was written.
                 {kTemperatureLower, "", "温度阈值下限(度)"},
                 {kHumidityUpper, " ", "湿度阈值上限(%)"},
                 {kTemperatureLower, "31", "温度阈值下限(度)不能大于温度阈值上限(度)"},
                 {kHumidityUpper, "19", "湿度阈值下限(%)不能大于湿度阈值上限(%)"}};
    // 0xF6 is 246, shown as 246 - 256 = -10.
    record.SetTemperatureLimits(Register{0xF6, 30});
    record.SetHumidityLimits(Register{20, 90});
    page.AttachRecord(record);
    for (const auto& c : cases) {
        // Puts the record's good values back in the fields, so the bad text of the previous row
        // cannot cause this row's refusal.
        page.AttachRecord(record);
        page.SetChecked(kSwitchBox, true);
        page.SetText(c.field, GbkText(c.typed));
        messages.shown.clear();
        const DeviceConfig before = record;
        page.WritePage();
        // One bad limit must hold back the switch and the good limits too, so the checks have to
        // be done before the first value is stored.
        EXPECT_EQ(record, before) << c.typed;
        EXPECT_TRUE(requests.calls.empty()) << c.typed;
        ASSERT_EQ(messages.shown.size(), 1U) << c.typed;
        EXPECT_TRUE(messages.shown[0].first.startsWith(QString::fromUtf8(c.label)))
            << messages.shown[0].first.toStdString();
        EXPECT_EQ(messages.shown[0].second, QStringLiteral("阈值上报"));
    }
}

TEST_F(Kt310ThresholdPageTest, RoundTripNormalisesTheSwitchAndShowsTemperaturesSigned) {
    record.SetThresholdSwitch(Register{1, 0}); // as a sensor may report it
    page.AttachRecord(record);
    page.SetText(kTemperatureLower, "-20"_gbk);
    page.SetText(kTemperatureUpper, "-5"_gbk);
    page.SetText(kHumidityLower, "10"_gbk);
    page.SetText(kHumidityUpper, "80"_gbk);
    page.WritePage();
    // Shown as on from {1, 0}, the switch is stored as {0, 1}, so a write leaves one form
    // whichever byte was set.
    EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 1}));
    // -20 is 256 - 20 = 236, or 0xEC, and -5 is 251, or 0xFB.
    EXPECT_EQ(record.GetTemperatureLimits(), (Register{0xEC, 0xFB}));

    page.AttachRecord(record); // as after the next read
    EXPECT_TRUE(page.Checked(kSwitchBox));
    EXPECT_EQ(page.Text(kTemperatureLower), "-20"_gbk);
    EXPECT_EQ(page.Text(kTemperatureUpper), "-5"_gbk);
    EXPECT_EQ(page.Text(kHumidityLower), "10"_gbk);
    EXPECT_EQ(page.Text(kHumidityUpper), "80"_gbk);

    page.SetChecked(kSwitchBox, false);
    page.WritePage(); // what was shown is written back unchanged
    EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 0}));
    EXPECT_EQ(record.GetTemperatureLimits(), (Register{0xEC, 0xFB}));
}

// Key presses meet the field's input filter one at a time, so the letter is dropped while minus
// and digits stay. SetText would not do here: the write test gets 12abc into a field with it.
TEST_F(Kt310ThresholdPageTest, TheLowerTemperatureTakesAMinusAsTyped) {
    page.AttachRecord(record);
    auto* edit = test::ControlOf<QLineEdit>(page, kTemperatureLower);
    ASSERT_NE(edit, nullptr);
    // Attaching has already put a number in the field, which would otherwise mix with the typed
    // keys.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("-1a5"));
    EXPECT_EQ(edit->text(), QStringLiteral("-15"));
}

} // namespace
} // namespace kelsun
