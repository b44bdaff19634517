/*
 * Runs ReadAll and ReadPage against a simulated device and checks what reaches the pages, the
 * record, the log and the line. A test first puts register bytes on the fake device, or makes it
 * silent, stopped or unplugged, then starts the read and compares the results. The device, view,
 * record and line come from the fixture and are shared with the session under test, so they have
 * to be set up before the read begins.
 */
#include "FakeSessionFixture.h"
#include "GbkTestText.h"

#include "device/ConfigReader.h"
#include "protocol/RegisterTables.h"
#include "view/BasicControls.h"
#include "view/ListPageControls.h"
#include "view/NetworkControls.h"

#include <gtest/gtest.h>

namespace kelsun::testing {
namespace {

const auto& kPort1 = PortRegisterTable[PortIndex::DevicePort1];

class ConfigReaderTest : public FakeSessionFixture {
protected:
    // The two selections made here are the entries a whole read is expected to show for the JSON
    // pages. The poll command list gets no selection and is expected as -1.
    ConfigReaderTest() {
        state_.record.SetModbus_Slave_Address(1);
        view_.Page(kPageJson).SetComboIndex(DeviceJsonControl::IndexList, 2);
        view_.Page(kPageJsonTemplate).SetComboIndex(JsonTemplateControl::IndexList, 1);
    }

    bool LogHas(const std::string& text) { return OperationLog().find(text) != std::string::npos; }
};

TEST_F(ConfigReaderTest, ADeviceSilentAfterTheBasicPageLeavesTheOtherPagesAndTheTabs) {
    device_.Put(BroadcastRegisterTable[BroadcastRow::DeviceId], {0x12, 0xAB, 0x00, 0x7F});
    device_.Put(BroadcastRegisterTable[BroadcastRow::SlaveAddressFirst], {1, 0});
    device_.FallSilentAfter(1 + 4); // the configuration-mode switch and the Basic page
    // Filled in before the read, so that finding 8080 afterwards shows the Network page was left
    // alone.
    view_.Page(kPageNetwork).SetText(NetworkControl::PortEdit, "8080"_gbk);

    ReadAll(session_);

    EXPECT_EQ(view_.Page(kPageBasic).Text(BasicControl::DeviceIdEdit), "12AB007F"_gbk);
    EXPECT_EQ(view_.Page(kPageBasic).Text(BasicControl::SlaveAddressEdit), "1"_gbk);
    EXPECT_EQ(view_.Page(kPageNetwork).Text(NetworkControl::PortEdit), "8080"_gbk);
    EXPECT_EQ(view_.tabUpdates_, 0);
    // One mode switch, four Basic rows and the one Network row that got no reply. Sending the
    // silent row a second time would break this count too.
    EXPECT_EQ(Sent().size(), 1U + 4U + 1U) << "nothing after the first unanswered row";
    EXPECT_EQ(OperationLog(),
              Status("进入配置模式 ... ....") + Status("读取失败：网络参数 第5行 无应答"));
    // A page is reported before it is read, so the failing page is listed as well.
    EXPECT_EQ(progress_.steps_, (std::vector<std::string>{"1/7 基本信息", "2/7 网络参数"}));
}

TEST_F(ConfigReaderTest, TheNetworkPageShowsWhatTheDeviceHolds) {
    device_.Put(kPort1[PortRow::NetworkProtocol], {2, 0});
    device_.Put(kPort1[PortRow::NetworkIp], {192, 168, 1, 20});
    // Registers carry the high byte first: 0x1F90 is 8080, and the period 0x012C below is 300.
    device_.Put(kPort1[PortRow::NetworkPort], {0x1F, 0x90});
    device_.Put(kPort1[PortRow::NetRegPkgSetting], {0, 0});
    // The first byte counts the content bytes behind it, here 3. In the heartbeat content the
    // count is 2, so its last zero byte is filling and must not be shown.
    device_.Put(kPort1[PortRow::NetRegPkgContent], {3, 0xA1, 0xB2, 0xC3});
    device_.Put(kPort1[PortRow::HBPkgPeriod], {0x01, 0x2C});
    // Only the low byte, 3, is the response choice. The 7 in the high byte would show up in the
    // record or the list if the whole register were taken.
    device_.Put(kPort1[PortRow::HBPkgResponseProcess], {0x07, 0x03});
    device_.Put(kPort1[PortRow::HBPkgContent], {2, 0x55, 0xAA, 0});

    ReadPage(session_, kReadNetwork, 0);

    PageAccess& page = view_.Page(kPageNetwork);
    EXPECT_EQ(page.ComboIndex(NetworkControl::ProtocolList), 2);
    EXPECT_EQ(page.Text(NetworkControl::IpEdit), "192.168.1.20"_gbk);
    EXPECT_EQ(page.Text(NetworkControl::PortEdit), "8080"_gbk);
    EXPECT_EQ(page.Text(NetworkControl::RegistrationContentEdit), "A1B2C3"_gbk);
    EXPECT_TRUE(page.Checked(NetworkControl::RegistrationHexBox));
    EXPECT_EQ(page.Text(NetworkControl::HeartbeatPeriodEdit), "300"_gbk);
    EXPECT_EQ(page.ComboIndex(NetworkControl::HeartbeatResponseList), 3);
    EXPECT_EQ(state_.record.GetHBPkgResponseProcess(), 3);
    EXPECT_EQ(page.Text(NetworkControl::HeartbeatContentEdit), "55AA"_gbk);
    EXPECT_EQ(state_.record.GetNetwork_PORT(), 8080);
    EXPECT_EQ(view_.tabUpdates_, 1);
}

TEST_F(ConfigReaderTest, AMissingRegistrationContentIsSkipped) {
    const std::uint8_t kept[] = {2, 0x11, 0x22};
    state_.record.SetNetRegPkgContent(kept);
    // This one row may stay unanswered without ending the read: the stored content is kept, the
    // tabs are still updated, and neither the log nor the report counts a failure.
    device_.Silence(kPort1[PortRow::NetRegPkgContent]);

    ReadAll(session_);

    EXPECT_EQ(state_.record.GetNetRegPkgContent().Length(), 2);
    EXPECT_EQ(view_.tabUpdates_, 1);
    EXPECT_TRUE(OperationLog().ends_with(Status("OK")));
    EXPECT_EQ(session_.report.steps, std::vector<FailedStep>{});
}

TEST_F(ConfigReaderTest, InDeviceIdModeTheRegistrationContentIsTheDeviceId) {
    device_.Put(BroadcastRegisterTable[BroadcastRow::DeviceId], {0xDE, 0xAD, 0xBE, 0xEF});
    // A first byte of 1 selects the device ID as registration content. The content row 0x1015 is
    // then not requested at all, and the field is filled from the ID read with the Basic page.
    device_.Put(kPort1[PortRow::NetRegPkgSetting], {1, 0});

    ReadAll(session_);

    EXPECT_EQ(view_.Page(kPageNetwork).Text(NetworkControl::RegistrationContentEdit),
              "DEADBEEF"_gbk);
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "01 03 1015"), 0);
}

TEST_F(ConfigReaderTest, ListPagesShowTheirSelectedEntry) {
    ReadAll(session_);

    EXPECT_EQ(view_.shownEntries_,
              (std::vector<std::pair<int, int>>{
                  {kPagePollCommand, -1}, {kPageJson, 2}, {kPageJsonTemplate, 1}}));
}

TEST_F(ConfigReaderTest, AListWithNothingChosenShowsItsFirstEntry) {
    // ReadPage falls back to entry 0 when nothing is selected, while a whole read passes the -1
    // on, as the poll command pair in the test above shows.
    view_.Page(kPageJson).SetComboIndex(DeviceJsonControl::IndexList, -1);

    ReadPage(session_, kReadJson, -1);

    EXPECT_EQ(view_.shownEntries_, (std::vector<std::pair<int, int>>{{kPageJson, 0}}));
    EXPECT_EQ(session_.report.steps, std::vector<FailedStep>{});
}

TEST_F(ConfigReaderTest, AnEntryPastTheListReadsNothing) {
    // The list holds entries 0 to 7, so 8 is the first index past it. The mode switch has already
    // gone out when the index is refused.
    ReadPage(session_, kReadJson, 8);

    EXPECT_EQ(Sent(), (std::vector<std::string>{"FF 06 FFFF"}));
    EXPECT_EQ(view_.tabUpdates_, 0);
    EXPECT_TRUE(OperationLog().ends_with(Status("读取失败：JSON设备 没有条目8")));
}

TEST_F(ConfigReaderTest, AStopEndsTheReadAtOnce) {
    line_.RequestStopAt(milliseconds(100), stop_);

    ReadAll(session_);

    // Time on the fake line is simulated, so the read can be held to exactly 100 ms: one more
    // reply timeout or pause would move the clock on.
    EXPECT_EQ(line_.Elapsed(), milliseconds(100)) << "nothing waited for after the stop";
    EXPECT_LT(Sent().size(), 43U) << "a whole KT320 read is 43 frames";
    EXPECT_EQ(view_.tabUpdates_, 0);
    EXPECT_FALSE(LogHas("OK"));
    EXPECT_FALSE(LogHas("读取失败")) << "whoever stopped the operation says so";
}

TEST_F(ConfigReaderTest, AnUnpluggedDeviceEndsTheReadWithOneStatusLine) {
    line_.SetOpen(false);

    ReadAll(session_);

    EXPECT_TRUE(line_.Written().empty());
    EXPECT_EQ(progress_.steps_.size(), 1U);
    const std::string log = OperationLog();
    // Equal positions mean at most one failure line, but they are also equal when there is none,
    // so the next check is needed to prove there is exactly one.
    EXPECT_EQ(log.find("读取失败"), log.rfind("读取失败"));
    EXPECT_TRUE(LogHas("读取失败：基本信息 第8行"));
    EXPECT_FALSE(LogHas("OK"));
}

TEST_F(ConfigReaderTest, AKt310CWithFirmware22ReadsThresholdsWithoutShowingThem) {
    state_.deviceType = DeviceType::Kt310C;
    state_.record.SetFirmware(22);
    state_.record.SetCOM_NO(PortIndex::SensorPort);
    state_.record.SetModbus_Slave_Address(1);
    const auto& sensor = PortRegisterTable[PortIndex::SensorPort];
    device_.Put(BroadcastRegisterTable[BroadcastRow::SlaveAddressFirst], {1, 0});
    device_.Put(sensor[PortRow::TemperatureLimits], {0x05, 0x23});

    ReadAll(session_);

    const std::vector<std::string> sent = Sent();
    // The three threshold rows are the last frames of the read. They are requested and stored in
    // the record with firmware 22 too, but only the format part of the page is shown.
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
              (std::vector<std::string>{"01 03 8500", "01 03 8501", "01 03 8502"}));
    EXPECT_EQ(state_.record.GetTemperatureLimits()[1], 0x23);
    EXPECT_EQ(view_.kt310FormatShown_, 1);
    EXPECT_EQ(view_.kt310ThresholdsShown_, 0);
    EXPECT_EQ(view_.tabUpdates_, 1);
    EXPECT_TRUE(OperationLog().ends_with(Status("OK")));
}

} // namespace
} // namespace kelsun::testing
