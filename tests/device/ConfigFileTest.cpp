// Configuration files over the headless pages: what a device holds, saved, loads back into other
// pages unchanged, for every model; and the rules where a file meets pages that hold more.

#include "SimulatorLine.h"

#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "device/ConfigCompare.h"
#include "device/ConfigFile.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "device/DeviceSnapshot.h"
#include "device/HeadlessPages.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "view/ListPageControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelsun::testing {
namespace {

// Pages with their record and device type, connected to the simulator's device.
struct Pages {
    explicit Pages(DeviceLink& link, TrafficLog& log, Waiter& waiter)
        : operation{link, log, waiter, progress, {}} {
        view.SetSession(&session);
    }
    NoProgress progress;
    Operation operation;
    DeviceConfig record;
    DeviceType deviceType = DeviceType::None;
    HeadlessPages view{record, deviceType};
    DeviceSession session{operation, record, view, deviceType};

    std::string Saved() {
        const PagesSnapshot snapshot =
            SnapshotPages(view, record, deviceType, PasswordInFile::Included);
        EXPECT_FALSE(snapshot.refusedPage);
        return snapshot.values.Text();
    }
};

class ConfigFileTest : public SimulatorLine, public ::testing::WithParamInterface<DeviceType> {
protected:
    void SetUp() override {
        SimulatorOptions options;
        options.device.model = GetParam();
        Start(options);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // The text as a file, read by the configuration-file rules.
    CConfigProfile FileOf(const std::string& text) {
        std::ofstream(path_, std::ios::binary) << text;
        CConfigProfile profile;
        profile.UseConfigFileRules();
        profile.SetPath(path_.string());
        return profile;
    }

    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() /
        ("kelsun-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".ini");
};

TEST_P(ConfigFileTest, WhatADeviceHoldsSavesAndLoadsBackIntoOtherPagesUnchanged) {
    Pages device(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(device.session));
    ReadAll(device.session);
    ASSERT_EQ(device.session.report.steps, std::vector<FailedStep>{});
    // What a technician changes before saving: a text with blanks at its end, an empty field, a
    // content shown as text, another list entry shown.
    PageAccess& mqtt = device.view.Page(kPageMqtt);
    mqtt.SetText(MqttControl::PublishTopicEdit, "topic/with blank ");
    mqtt.SetText(MqttControl::UserEdit, "");
    PageAccess& network = device.view.Page(kPageNetwork);
    network.SetChecked(NetworkControl::HeartbeatHexBox, false);
    network.SetText(NetworkControl::HeartbeatContentEdit, "ping");
    device.view.ShowEntry(kPagePollCmd, 2);
    const std::string saved = device.Saved();

    Pages other(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(other.session));
    other.view.Page(kPageMqtt).SetText(MqttControl::UserEdit, "someone");
    LoadProfileIntoPages(FileOf(saved), other.view, other.record, other.deviceType);

    EXPECT_EQ(other.Saved(), saved);
    const bool gateway = saved.find("[MQTT]") != std::string::npos;
    EXPECT_EQ(gateway, GetParam() != DeviceType::Rv && GetParam() != DeviceType::Kt310C);
    // An empty value in the file clears the field; only a gateway's file has the MQTT page.
    EXPECT_EQ(other.view.Page(kPageMqtt).Text(MqttControl::UserEdit), gateway ? "" : "someone");
    EXPECT_FALSE(other.view.Page(kPageNetwork).Checked(NetworkControl::HeartbeatHexBox));
    EXPECT_EQ(other.view.Page(kPageNetwork).Text(NetworkControl::HeartbeatContentEdit), "ping");
    EXPECT_EQ(other.record.GetPollCommand().GetEntry(2),
              device.record.GetPollCommand().GetEntry(2));
    EXPECT_EQ(other.record.GetKT310OnlineTH(), device.record.GetKT310OnlineTH());
}

TEST_P(ConfigFileTest, AFileWithoutSomeKeysLeavesThoseFieldsAsTheyAre) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    pages.view.Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "kept");
    pages.view.Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "secret");
    LoadProfileIntoPages(FileOf("[MQTT]\r\nUser=u1\r\n"), pages.view, pages.record,
                         pages.deviceType);
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::ClientIdEdit), "kept");
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::PasswordEdit), "secret");
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::UserEdit), "u1");
}

TEST_P(ConfigFileTest, ThePasswordIsLeftOutUnlessAskedFor) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    pages.view.Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "secret");
    const auto without =
        SnapshotPages(pages.view, pages.record, pages.deviceType, PasswordInFile::LeftOut);
    EXPECT_EQ(without.values.Text().find("secret"), std::string::npos);
    EXPECT_EQ(pages.Saved().find("secret") != std::string::npos,
              pages.deviceType != DeviceType::Kt310C && pages.deviceType != DeviceType::Rv);
}

// Compare and verify against a gateway whose client-id register ignores writes.
class CompareTest : public SimulatorLine {
protected:
    void SetUp() override {
        SimulatorOptions options;
        options.device.ignoredRegister =
            PortRegisterTable[0][PortRow::ClientId].address; // its first register
        Start(options);
    }
    std::vector<ConfigDifference> Compare(Pages& pages) {
        const DeviceSnapshot device = ReadDeviceSnapshot(pages.operation, pages.record, "now");
        EXPECT_TRUE(device.complete);
        return CompareConfigs(
            SnapshotPages(pages.view, pages.record, pages.deviceType, PasswordInFile::Included)
                .values,
            device.values, pages.deviceType);
    }
};

TEST_F(CompareTest, ListsExactlyTheFieldsThePagesChangedAndLeavesThePagesAlone) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    ReadAll(pages.session);
    EXPECT_TRUE(Compare(pages).empty());

    pages.view.Page(kPageNetwork).SetText(NetworkControl::PortEdit, "6001");
    pages.view.Page(kPageMqtt).SetText(MqttControl::SubscribeTopicEdit, "down/2");
    std::array<std::uint8_t, 2> entry{0x21, 0x03};
    pages.record.SetDeviceJson(4, entry);
    const std::vector<ConfigDifference> differences = Compare(pages);
    ASSERT_EQ(differences.size(), 3U);
    EXPECT_EQ(differences[0].page, "网络参数");
    EXPECT_EQ(differences[0].field, "Network_PORT");
    EXPECT_EQ(differences[0].onScreen, GbkText("6001"));
    EXPECT_EQ(differences[1].field, "Subscribe_Topic");
    EXPECT_EQ(differences[1].onScreen, GbkText("down/2"));
    EXPECT_EQ(differences[2].field, "DEVICE_JSON5");
    EXPECT_EQ(differences[2].onScreen, GbkText(std::to_string(0x2103)));
    // Reading for the comparison touched neither the pages nor the record.
    EXPECT_EQ(pages.view.Page(kPageNetwork).Text(NetworkControl::PortEdit), "6001");
    EXPECT_EQ(pages.record.GetDeviceJson().GetAddress(4), 0x21);
}

TEST_F(CompareTest, ReadingBackAfterWritingCatchesARegisterTheDeviceIgnores) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    ReadAll(pages.session);
    pages.view.Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "gw-0042");
    pages.view.Page(kPageMqtt).SetText(MqttControl::UserEdit, "installer");
    WriteAll(pages.session);
    // The device acknowledged every row.
    ASSERT_EQ(pages.session.report.steps, std::vector<FailedStep>{});

    const std::vector<ConfigDifference> differences = Compare(pages);
    ASSERT_EQ(differences.size(), 1U);
    EXPECT_EQ(differences[0].field, "Client_ID");
    EXPECT_EQ(differences[0].onScreen, GbkText("gw-0042"));
    EXPECT_NE(differences[0].inDevice, GbkText("gw-0042"));
}

INSTANTIATE_TEST_SUITE_P(Models, ConfigFileTest,
                         ::testing::Values(DeviceType::Kt320, DeviceType::Kt310B, DeviceType::Rw,
                                           DeviceType::Rv, DeviceType::Kt310C),
                         [](const auto& info) {
                             return std::string(ModelOf(info.param).commandLineName);
                         });

} // namespace
} // namespace kelsun::testing
