// The KT310 threshold page moves the switch and the four limit bytes between the record and its
// controls, cutting each limit to eight bits on the way in.
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "pages/ConfigKT310Threshold.h"

#include <array>

namespace kelsun {
namespace {

using Register = std::array<std::uint8_t, DeviceConfig::kRegisterSize>;

constexpr int kSwitchBox = 1156;
constexpr int kTemperatureLower = 1070;
constexpr int kTemperatureUpper = 1075;
constexpr int kHumidityLower = 1071;
constexpr int kHumidityUpper = 1076;

class Kt310ThresholdPageTest : public test::PageTest {
protected:
    Kt310ThresholdPageTest() { page.SetRequests(&requests); }

    test::RecordingRequests requests;
    DeviceConfig record;
    CConfigKT310Threshold page;
};

TEST_F(Kt310ThresholdPageTest, AttachShowsTheRecord) {
    record.SetThresholdSwitch(Register{1, 0});
    record.SetTemperatureLimits(Register{0, 255});
    record.SetHumidityLimits(Register{20, 90});
    page.AttachRecord(record);
    EXPECT_TRUE(page.Checked(kSwitchBox));
    EXPECT_EQ(page.Text(kTemperatureLower), "0");
    EXPECT_EQ(page.Text(kTemperatureUpper), "255");
    EXPECT_EQ(page.Text(kHumidityLower), "20");
    EXPECT_EQ(page.Text(kHumidityUpper), "90");

    record.SetThresholdSwitch(Register{0, 0});
    page.AttachRecord(record);
    EXPECT_FALSE(page.Checked(kSwitchBox));
}

TEST_F(Kt310ThresholdPageTest, WriteStoresLowEightBitsThenAsks) {
    page.AttachRecord(record);
    const struct {
        const char* typed;
        std::uint8_t stored;
    } cases[] = {{"300", 44}, {"-5", 251}, {"", 0}, {"255", 255}, {"12abc", 12}, {"256", 0}};
    for (const auto& c : cases) {
        page.SetChecked(kSwitchBox, true);
        page.SetText(kTemperatureLower, c.typed);
        page.SetText(kTemperatureUpper, c.typed);
        page.SetText(kHumidityLower, c.typed);
        page.SetText(kHumidityUpper, c.typed);
        page.WritePage();
        EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 1}));
        EXPECT_EQ(record.GetTemperatureLimits(), (Register{c.stored, c.stored})) << c.typed;
        EXPECT_EQ(record.GetHumidityLimits(), (Register{c.stored, c.stored})) << c.typed;
    }
    EXPECT_EQ(requests.calls.size(), std::size(cases));
    EXPECT_EQ(requests.calls.back(), "write 9");
}

TEST_F(Kt310ThresholdPageTest, RoundTripNormalisesTheSwitchAndShowsCutValues) {
    record.SetThresholdSwitch(Register{1, 0}); // as a sensor may report it
    page.AttachRecord(record);
    page.SetText(kTemperatureLower, "300");
    page.SetText(kTemperatureUpper, "-5");
    page.SetText(kHumidityLower, "10");
    page.SetText(kHumidityUpper, "80");
    page.WritePage();
    EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 1}));

    page.AttachRecord(record); // as after the next read
    EXPECT_TRUE(page.Checked(kSwitchBox));
    EXPECT_EQ(page.Text(kTemperatureLower), "44");
    EXPECT_EQ(page.Text(kTemperatureUpper), "251");
    EXPECT_EQ(page.Text(kHumidityLower), "10");
    EXPECT_EQ(page.Text(kHumidityUpper), "80");

    page.SetChecked(kSwitchBox, false);
    page.WritePage();
    EXPECT_EQ(record.GetThresholdSwitch(), (Register{0, 0}));
}

} // namespace
} // namespace kelsun
