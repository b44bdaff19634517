// Configuration files over the headless pages: what a device holds, saved, loads back into other
// pages unchanged, for every model; and the rules where a file meets pages that hold more.

#include "GbkTestText.h"
#include "SimulatorLine.h"

#include "common/HexText.h"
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
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/FactoryDefaults.h"
#include "view/ConfigFields.h"
#include "view/ListPageControls.h"
#include "view/MainWindowControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"
#include "view/TransModeControls.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include <unistd.h>

namespace kelsun::testing {
namespace {

// A device's state with its pages, connected to the simulator's device.
struct Pages : DeviceState {
    // The DeviceState base and then the members are constructed in the order they are declared.
    // Operation is given progress and session is given operation and view, so moving a declaration
    // up would hand out an object not yet constructed.
    explicit Pages(DeviceLink& link, TrafficLog& log, Waiter& waiter)
        : operation{link, log, waiter, progress, {}} {}
    NoProgress progress;
    Operation operation;
    // Built over the record and device type of the DeviceState base, the same ones the session is
    // given through *this, so pages, session and record belong to one state.
    HeadlessPages view{record, deviceType};
    DeviceSession session{operation, *this, view};

    // The text of a configuration file for the present state, password included. A page that
    // refuses its contents fails the test here, since the text could not stand for all the pages
    // then.
    std::string Saved() {
        const PagesSnapshot snapshot =
            SnapshotPages(view, record, deviceType, PasswordInFile::Included);
        EXPECT_FALSE(snapshot.refusedPage);
        return snapshot.values.Text();
    }
};

class ConfigFileTest : public SimulatorLine, public ::testing::WithParamInterface<DeviceType> {
protected:
    // The simulated device must know its model before the line starts, so each test in the list
    // meets a device of its parameter's model.
    void SetUp() override {
        SimulatorOptions options;
        options.device.model = GetParam();
        Start(options);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // The text as a file, read by the configuration-file rules.
    CConfigProfile FileOf(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before SetPath reads it.
        std::ofstream(path_, std::ios::binary) << text;
        CConfigProfile profile{ProfileSections()};
        // SetPath reads the file at once, so the rules are chosen before it.
        profile.UseConfigFileRules();
        profile.SetPath(path_.string());
        return profile;
    }

    // The tests of a run go on at once, each in a process of its own, each with a file of its own.
    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                  ("kelsun-config-" + std::to_string(::getpid()) + ".ini");
};

// Reads a device, edits the pages, saves them, loads the text into a second set of pages and saves
// again. Both texts must be equal, which covers every key the file holds without naming them.
TEST_P(ConfigFileTest, WhatADeviceHoldsSavesAndLoadsBackIntoOtherPagesUnchanged) {
    Pages device(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(device.session));
    ReadAll(device.session);
    // A failed step would leave pages half filled, and the comparison further down would still
    // pass on them.
    ASSERT_EQ(device.session.report.steps, std::vector<FailedStep>{});
    // What a technician changes before saving: a text with blanks at its end, an empty field, a
    // content shown as text, another list entry shown.
    PageAccess& mqtt = device.view.Page(kPageMqtt);
    mqtt.SetText(MqttControl::PublishTopicEdit, "topic/with blank "_gbk);
    mqtt.SetText(MqttControl::UserEdit, ""_gbk);
    PageAccess& network = device.view.Page(kPageNetwork);
    // Unticking the box makes the content text, so "ping" must come back as those four letters
    // with the box still off.
    network.SetChecked(NetworkControl::HeartbeatHexBox, false);
    network.SetText(NetworkControl::HeartbeatContentEdit, "ping"_gbk);
    // The entry shown is a matter of the window only; which one is chosen must not change what is
    // saved or loaded.
    device.view.ShowEntry(kPagePollCommand, 2);
    const std::string saved = device.Saved();

    Pages other(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(other.session));
    // Gives the field a value first, so that the empty User in the file is seen to clear it and
    // not merely to find it empty.
    other.view.Page(kPageMqtt).SetText(MqttControl::UserEdit, "someone"_gbk);
    LoadProfileIntoPages(FileOf(saved), other.view, other.record, other.deviceType);

    EXPECT_EQ(other.Saved(), saved);
    // Whether the model is a gateway is read off the saved text and then checked against the
    // model. For Rv and Kt310C the file has no [MQTT] section, so "someone" must stay.
    const bool gateway = saved.find("[MQTT]") != std::string::npos;
    EXPECT_EQ(gateway, GetParam() != DeviceType::Rv && GetParam() != DeviceType::Kt310C);
    // An empty value in the file clears the field; only a gateway's file has the MQTT page.
    EXPECT_EQ(other.view.Page(kPageMqtt).Text(MqttControl::UserEdit),
              GbkText(gateway ? "" : "someone"));
    EXPECT_FALSE(other.view.Page(kPageNetwork).Checked(NetworkControl::HeartbeatHexBox));
    EXPECT_EQ(other.view.Page(kPageNetwork).Text(NetworkControl::HeartbeatContentEdit), "ping"_gbk);
    // Poll commands and the KT310 data are compared in the record as well, because the pages show
    // a list one entry at a time.
    EXPECT_EQ(other.record.GetPollCommand().GetEntry(2),
              device.record.GetPollCommand().GetEntry(2));
    EXPECT_EQ(other.record.GetKT310OnlineTH(), device.record.GetKT310OnlineTH());
}

// An absent key and an empty value differ: the first leaves the field alone, the second clears it.
TEST_P(ConfigFileTest, AFileWithoutSomeKeysLeavesThoseFieldsAsTheyAre) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    pages.view.Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "kept"_gbk);
    pages.view.Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "secret"_gbk);
    LoadProfileIntoPages(FileOf("[MQTT]\r\nUser=u1\r\n"), pages.view, pages.record,
                         pages.deviceType);
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::ClientIdEdit), "kept"_gbk);
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::PasswordEdit), "secret"_gbk);
    // This holds for all models of the list: an [MQTT] section in a file is loaded even for a
    // model whose own saved file would not have one.
    EXPECT_EQ(pages.view.Page(kPageMqtt).Text(MqttControl::UserEdit), "u1"_gbk);
}

// The password must be absent from the text for every model when left out. When included it
// appears only where the file has an MQTT section, so for Rv and Kt310C it is absent either way.
TEST_P(ConfigFileTest, ThePasswordIsLeftOutUnlessAskedFor) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    pages.view.Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "secret"_gbk);
    const auto without =
        SnapshotPages(pages.view, pages.record, pages.deviceType, PasswordInFile::LeftOut);
    EXPECT_EQ(without.values.Text().find("secret"), std::string::npos);
    EXPECT_EQ(pages.Saved().find("secret") != std::string::npos,
              pages.deviceType != DeviceType::Kt310C && pages.deviceType != DeviceType::Rv);
}

TEST_P(ConfigFileTest, ASavedFileNamesTheIdentifiedModelAndPassesItsOwnCheck) {
    Pages device(Link(), log_, waiter_);
    // As the window does on opening the port, then 读设备配置.
    ASSERT_TRUE(ConnectDevice(device.session));
    // Has to come before AddDeviceSection, which takes firmware, IMEI and serial number from what
    // this step read.
    ASSERT_TRUE(ReadIdentification(device.session));
    ReadAll(device.session);
    ProfileValues values =
        SnapshotPages(device.view, device.record, device.deviceType, PasswordInFile::Included)
            .values;
    // The identity comes from what identification read, whatever the panel shows by then.
    for (const int control :
         {MainControl::FirmwareEdit, MainControl::ImeiEdit, MainControl::SerialNumberEdit}) {
        device.view.Panel().SetText(control, "edited"_gbk);
    }
    // The section is added to the values after the snapshot; SnapshotPages alone is not asked for
    // the device's identity here. The time is handed in as text.
    AddDeviceSection(values, device, "2024-05-06 07:08:09");
    const CConfigProfile file = FileOf(values.Text());

    const ModelDescriptor& model = ModelOf(GetParam());
    // Positions 0 to 3 of [Device] are model, firmware, IMEI and serial number.
    EXPECT_EQ(file.ReadText(ProfileSection::Device, 0), GbkText(model.name));
    const int firmware = model.defaultFirmware;
    // Firmware is written with at least two digits: 7 becomes "07", while 12 stays "12".
    EXPECT_EQ(file.ReadText(ProfileSection::Device, 1),
              GbkText((firmware < 10 ? "0" : "") + std::to_string(firmware)));
    EXPECT_EQ(file.ReadText(ProfileSection::Device, 2), GbkText(SimulatedImei));
    EXPECT_EQ(file.ReadText(ProfileSection::Device, 3),
              GbkText("SN" + std::string(model.commandLineName) + "0000000001"));
    // A file saved from a device must raise no problem when checked for the same model and
    // firmware; otherwise users would be warned about their own files.
    EXPECT_EQ(CheckFileFor(file, GetParam(), device.record.GetFirmware()).size(), 0U)
        << values.Text();
    EXPECT_FALSE(FindModelMismatch(file, GetParam()));
    // Any model but the one under test will do: Rv, or Rw when Rv itself is tested.
    const DeviceType other = GetParam() == DeviceType::Rv ? DeviceType::Rw : DeviceType::Rv;
    const auto mismatch = FindModelMismatch(file, other);
    ASSERT_TRUE(mismatch);
    // The mismatch reports the model that was asked for, not the one named in the file, as shown.
    EXPECT_EQ(mismatch->shown.Bytes(), ModelOf(other).name);
    // A file saved before every file named its model is not checked.
    EXPECT_FALSE(FindModelMismatch(FileOf("[Device]\r\nModel=\r\n"), other));
}

TEST_P(ConfigFileTest, APresentEmptyCheckBoxKeyClearsTheBoxAndFfFfIsAnEntryLikeAnyOther) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    // Ticks the box first, so that the key with an empty value has something to clear. The list
    // entry likewise starts as 0x12 0x34.
    pages.view.Page(kPageTransMode).SetChecked(TransModeControl::TimeStampBox, true);
    const std::array<std::uint8_t, 2> entry{0x12, 0x34};
    pages.record.SetDeviceJson(0, entry);
    LoadProfileIntoPages(FileOf("[TransMode]\r\nUpDataTimeStamp=\r\n"
                                "[DeviceJSON]\r\nDEVICE_JSON1=65535\r\n"),
                         pages.view, pages.record, pages.deviceType);
    EXPECT_FALSE(pages.view.Page(kPageTransMode).Checked(TransModeControl::TimeStampBox));
    // 65535 is 0xFFFF and becomes the bytes FF FF. It must be stored like any other number, not
    // skipped as an unset entry.
    EXPECT_EQ(pages.record.GetDeviceJson().GetEntry(0), (DeviceJson::Entry{0xFF, 0xFF}));
}

// Random values for every key of a file, each within what its field allows.
class RandomRecord {
public:
    // The same seed gives the same record, so a failure can be repeated from the seed in its
    // message. This holds within one standard library, as the distribution's algorithm is not
    // fixed by the standard.
    explicit RandomRecord(std::uint32_t seed) : random_(seed) {}

    // Replaces everything a file can carry: four sections go through the controls of their pages,
    // while the lists and the KT310 data go straight into the record, entry by entry.
    void Fill(Pages& pages) {
        for (const ProfileSection section : {ProfileSection::Basic, ProfileSection::Network,
                                             ProfileSection::MQTT, ProfileSection::TransMode}) {
            FillControls(pages.view, section);
        }
        DeviceConfig& record = pages.record;
        for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
            record.SetPollCommand(i, Bytes(PollCommand::kEntrySize));
        }
        for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
            // An erased entry is frequent on devices; it must survive as itself.
            const bool erased = Below(4) == 0;
            // About one entry in four is FF FF; by pure chance that pair would come up once in
            // 65536 draws and hardly be tested.
            record.SetDeviceJson(i, erased ? std::vector<std::uint8_t>{0xFF, 0xFF} : Bytes(2));
        }
        for (std::uint8_t i = 0; i < JSONTemplate::kEntryCount; ++i) {
            record.SetJSONTemplate(i, Bytes(JSONTemplate::kEntrySize));
        }
        record.SetKT310Head(Bytes(KT310OnlineTH::kHeadSize));
        for (std::uint8_t i = 0; i < KT310OnlineTH::kKeyNameCount; ++i) {
            record.SetKeyName(i, Bytes(KT310OnlineTH::kKeyNameSize));
        }
        for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
            record.SetAttributeName(i, Bytes(KT310OnlineTH::kAttributeNameSize));
            record.SetAttributeValue(i, Bytes(KT310OnlineTH::kAttributeValueSize));
        }
        record.SetThresholdSwitch(Bytes(2));
        record.SetTemperatureLimits(Bytes(2));
        record.SetHumidityLimits(Bytes(2));
    }

private:
    // A number from 0 to bound - 1. The bound must be at least 1, because 0 - 1 wraps to the
    // largest unsigned value and the whole range would be drawn.
    std::uint32_t Below(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
    }

    std::vector<std::uint8_t> Bytes(std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(Below(256));
        }
        return bytes;
    }

    // Any byte a file can hold, with the ones a reader might trim or unquote made frequent.
    std::string Text(std::size_t maxBytes) {
        constexpr std::string_view kTricky = " \t\v\f\"';=[]";
        // The length is drawn from 0 to maxBytes inclusive, so empty texts and texts that fill the
        // field both occur.
        std::string text(Below(static_cast<std::uint32_t>(maxBytes) + 1), ' ');
        for (char& c : text) {
            // Draws again on NUL, CR and LF: the line ends would split the value over two lines of
            // the file, and a NUL is no part of a text. One draw in three picks from the tricky
            // characters.
            do {
                c = Below(3) == 0 ? kTricky[Below(kTricky.size())] : static_cast<char>(Below(256));
            } while (c == '\0' || c == '\r' || c == '\n');
        }
        return text;
    }

    std::string Value(const ConfigField& field) {
        switch (field.encoding) {
        case FieldEncoding::Number:
            // The limit is a value still allowed, hence the + 1: with minimum 1 and limit 247,
            // Below(247) gives 0 to 246 and the result is 1 to 247.
            return std::to_string(field.minimum + Below(field.limit - field.minimum + 1));
        case FieldEncoding::DeviceId:
            // For a device ID the limit counts hex digits, two for each byte, so a limit of 8
            // takes 4 bytes.
            return BytesToHexText(Bytes(field.limit / 2));
        case FieldEncoding::Ipv4:
            return std::to_string(Below(256)) + "." + std::to_string(Below(256)) + "." +
                   std::to_string(Below(256)) + "." + std::to_string(Below(256));
        case FieldEncoding::HexContent:
            // For hex contents the limit counts bytes, unlike the device ID above, and any length
            // from none up to it is drawn.
            return BytesToHexText(Bytes(Below(field.limit + 1)));
        default:
            return Text(field.limit);
        }
    }

    // Every control of the section's page, each with a value its field allows.
    void FillControls(DeviceView& view, ProfileSection section) {
        for (const ConfigField& field : SectionFields(section)) {
            // A negative page marks a field that no control shows, so there is nothing to fill.
            if (field.shown.page < 0) {
                continue;
            }
            PageAccess& page = view.Page(field.shown.page);
            const int control = field.shown.control;
            switch (field.encoding) {
            case FieldEncoding::HexContent:
                // The value is drawn as hex digits, so the box is ticked to match before the text
                // is set.
                page.SetChecked(field.shown.hexBox, true);
                page.SetText(control, GbkText(Value(field)));
                break;
            case FieldEncoding::ListIndex:
                // The limit is the number of list entries here, so the highest index is limit - 1.
                page.SetComboIndex(control, static_cast<int>(Below(field.limit)));
                break;
            case FieldEncoding::Check:
                page.SetChecked(control, Below(2) == 1);
                break;
            case FieldEncoding::HexFlag:
                // The box was set together with its content above; a random state here could make
                // the hex digits count as plain text.
                break;
            default:
                page.SetText(control, GbkText(Value(field)));
                break;
            }
        }
    }

    // Every draw advances this one generator, so adding or reordering draws changes all later
    // values of a seed.
    std::mt19937 random_;
};

// Both sets of pages live through all 200 records. A field that loading failed to replace would
// therefore keep the previous record's value and show up as a difference.
TEST_P(ConfigFileTest, SaveLoadSaveGivesTheSameBytesForAnyRecord) {
    Pages device(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(device.session));
    Pages other(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(other.session));
    constexpr std::uint32_t kRecords = 200;
    for (std::uint32_t seed = 1; seed <= kRecords; ++seed) {
        RandomRecord(seed).Fill(device);
        const std::string saved = device.Saved();
        const CConfigProfile file = FileOf(saved);
        // Random entries are bytes no page writes back as they are; every other value fits.
        for (const FieldProblem& problem :
             CheckFileFor(file, GetParam(), device.record.GetFirmware())) {
            // A problem is accepted only if it concerns a list entry; one in a plain field means
            // that the generator and the check disagree about what the field allows.
            ASSERT_TRUE(problem.entry) << "seed " << seed << "\n" << saved;
        }
        LoadProfileIntoPages(file, other.view, other.record, other.deviceType);
        // Stops at the first seed that fails, since later records would be loaded over pages that
        // are already wrong.
        ASSERT_EQ(other.Saved(), saved) << "seed " << seed;
    }
}

// Compare and verify against a gateway whose client-id register ignores writes.
class CompareTest : public SimulatorLine {
protected:
    // The ignored register belongs to the device from the start, so it applies to every write of
    // the tests below.
    void SetUp() override {
        SimulatorOptions options;
        options.device.ignoredRegister =
            PortRegisterTable[0][PortRow::ClientId].address; // its first register
        Start(options);
    }
    // Reads the device into a snapshot of its own and compares it with a snapshot of the pages,
    // password included.
    std::vector<ConfigDifference> Compare(Pages& pages) {
        const DeviceSnapshot device = ReadDeviceSnapshot(pages.operation, pages.record, "now");
        // Differences mean something only if the device was read to the end, so an incomplete read
        // fails the test.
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
    // Pages just read must equal the device; without this, a difference found later could have
    // been there before the edits.
    EXPECT_TRUE(Compare(pages).empty());

    pages.view.Page(kPageNetwork).SetText(NetworkControl::PortEdit, "6001"_gbk);
    pages.view.Page(kPageMqtt).SetText(MqttControl::SubscribeTopicEdit, "down/2"_gbk);
    std::array<std::uint8_t, 2> entry{0x21, 0x03};
    // Entry 4 counts from zero and is DEVICE_JSON5 in the file. Its bytes 0x21 0x03 are written as
    // one number, high byte first: 0x2103, or 8451.
    pages.record.SetDeviceJson(4, entry);
    const std::vector<ConfigDifference> differences = Compare(pages);
    // Exactly the three edits, in the order network, MQTT, JSON list, which the indexes below rely
    // on.
    ASSERT_EQ(differences.size(), 3U);
    EXPECT_EQ(differences[0].page, "网络参数");
    EXPECT_EQ(differences[0].field, "Network_PORT");
    EXPECT_EQ(differences[0].onScreen, GbkText("6001"));
    EXPECT_EQ(differences[1].field, "Subscribe_Topic");
    EXPECT_EQ(differences[1].onScreen, GbkText("down/2"));
    EXPECT_EQ(differences[2].field, "DEVICE_JSON5");
    EXPECT_EQ(differences[2].onScreen, GbkText(std::to_string(0x2103)));
    // Reading for the comparison touched neither the pages nor the record.
    EXPECT_EQ(pages.view.Page(kPageNetwork).Text(NetworkControl::PortEdit), "6001"_gbk);
    // The first byte of the entry is still the edited 0x21; had the comparison read into the
    // record, the device's value would stand here.
    EXPECT_EQ(pages.record.GetDeviceJson().GetAddress(4), 0x21);
}

// An acknowledged write does not prove that the value was kept, so the device is read again. The
// user name is changed as well, to show that a register which does take writes is not listed.
TEST_F(CompareTest, ReadingBackAfterWritingCatchesARegisterTheDeviceIgnores) {
    Pages pages(Link(), log_, waiter_);
    ASSERT_TRUE(ConnectDevice(pages.session));
    ReadAll(pages.session);
    pages.view.Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "gw-0042"_gbk);
    pages.view.Page(kPageMqtt).SetText(MqttControl::UserEdit, "installer"_gbk);
    WriteAll(pages.session);
    // The device acknowledged every row.
    ASSERT_EQ(pages.session.report.steps, std::vector<FailedStep>{});

    const std::vector<ConfigDifference> differences = Compare(pages);
    ASSERT_EQ(differences.size(), 1U);
    EXPECT_EQ(differences[0].field, "Client_ID");
    EXPECT_EQ(differences[0].onScreen, GbkText("gw-0042"));
    // What the device still holds depends on its earlier client id, so the test asks only that it
    // is not the new one.
    EXPECT_NE(differences[0].inDevice, GbkText("gw-0042"));
}

INSTANTIATE_TEST_SUITE_P(Models, ConfigFileTest,
                         ::testing::Values(DeviceType::Kt320, DeviceType::Kt310B, DeviceType::Rw,
                                           DeviceType::Rv, DeviceType::Kt310C),
                         [](const auto& info) {
                             // The command-line name becomes the end of the test's name, so it
                             // must be unique among the models and hold only letters, digits and
                             // underscores.
                             return std::string(ModelOf(info.param).commandLineName);
                         });

} // namespace
} // namespace kelsun::testing
