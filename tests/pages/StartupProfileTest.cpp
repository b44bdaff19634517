// Loading "default.ini" into the pages at start-up: every key of the Basic, Network, MQTT and
// TransMode sections into its control (texts in code page 936), the page order, the work mode
// and the Tools button, and nothing changed when the file or a key is missing.
#include "pages/StartupProfile.h"
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/ConfigProfile.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigTransMode.h"
#include "view/BasicControls.h"
#include "view/ConfigFields.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace kelsun {
namespace {

// A page of the other kinds: records when it is asked to load.
class RecordingPage : public ConfigPage {
public:
    // The log is held by reference and shared with the other recorders, so the order of calls
    // across pages shows in one list. It must outlive the page.
    RecordingPage(int pageIndex, std::vector<std::string>& log)
        : ConfigPage(pageIndex), log_(log) {}
    void LoadProfile(const CConfigProfile& /*profile*/) override {
        log_.push_back("load " + std::to_string(PageIndex()));
    }

private:
    std::vector<std::string>& log_;
};

// Unlike RecordingPage, this one also runs the real loading after logging, because the tests read
// the Basic controls afterwards. The 0 is its place in the page table.
class RecordingBasic : public CConfigBasic {
public:
    explicit RecordingBasic(std::vector<std::string>& log) : log_(log) {}
    void LoadProfile(const CConfigProfile& profile) override {
        log_.push_back("load 0");
        CConfigBasic::LoadProfile(profile);
    }

private:
    std::vector<std::string>& log_;
};

// What every template control of a page holds (by control id), readable in a failure message.
using PageState = std::map<int, std::string>;

// Walks all descendants of the page, not only its direct children. Widgets without a "controlId"
// property, or with a negative one, are left out, as are kinds that hold no value here, such as
// labels. Comparing two of these maps therefore shows any change to an edit, list or button that
// has an id.
PageState StateOf(const ConfigPage& page) {
    PageState state;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (!id.isValid() || id.toInt() < 0) {
            continue;
        }
        QString value;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            value = edit->text();
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // Index and text are both kept, so a list with nothing selected reads "-1 " and
            // differs from one whose first item is selected.
            value = QString::number(list->currentIndex()) + QLatin1Char(' ') + list->currentText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            value = button->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
        } else {
            continue;
        }
        state[id.toInt()] = value.toStdString();
    }
    return state;
}

class StartupProfileTest : public test::PageTest {
protected:
    // The order is the page order: the recorders at places 4, 5 and 6 log "load 4" to "load 6". A
    // new page has to go in at its own index.
    StartupProfileTest() {
        table = {&basic, &network,      &mqtt,  &transMode, &pollCmd,
                 &json,  &jsonTemplate, &kt310, &threshold};
    }

    // Opening with WriteOnly empties an existing file, so a second call replaces the profile. The
    // file is closed when the function returns, which puts the bytes on disk before Load reads
    // them. A failed ASSERT leaves only this helper, not the calling test.
    void WriteProfile(const QByteArray& bytes, const QString& folder = {}) {
        QFile file(QDir(folder.isEmpty() ? dir.path() : folder).filePath("default.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Without an argument only the temporary folder is searched, so a profile installed on the
    // machine cannot affect a test. The same profile object serves each call, which lets a test
    // check what a second load leaves of the first.
    StartupProfile Load(const QStringList& folders = {}) {
        return LoadStartupProfile(profile, table, requests,
                                  folders.isEmpty() ? QStringList{dir.path()} : folders);
    }

    // The place in this list is the page index, which is how a test picks one page: [3] is
    // TransMode.
    std::vector<PageState> States() const {
        return {StateOf(basic), StateOf(network), StateOf(mqtt), StateOf(transMode)};
    }

    QTemporaryDir dir;
    CConfigProfile profile{ProfileSections()};
    // Must stay above the recording pages: members are constructed in declaration order and the
    // pages bind to its calls while being constructed. It is also destroyed after them.
    test::RecordingRequests requests;
    RecordingBasic basic{requests.calls};
    CConfigNetwork network;
    CConfigMQTT mqtt;
    CConfigTransMode transMode;
    RecordingPage pollCmd{kPagePollCommand, requests.calls};
    RecordingPage json{kPageJson, requests.calls};
    RecordingPage jsonTemplate{kPageJsonTemplate, requests.calls};
    // Logs like the other recorders if it is asked to load. The expected call lists hold no line
    // for it, so loading this page would fail them.
    RecordingPage kt310{kPageKt310, requests.calls};
    CConfigKT310Threshold threshold;
    std::array<ConfigPage*, kPageCount> table{};
};

// Code page 936 bytes of the Chinese texts in the profile.
constexpr char kClientGbk[] = "\xBF\xCD\xBB\xA7\xB6\xCB";         // 客户端
constexpr char kTopicGbk[] = "\xD6\xF7\xCC\xE2/\xC9\xCF\xB1\xA8"; // 主题/上报

// Lines end in CR LF here, while the short profiles below use a bare LF, so both endings are
// covered. The value 9 for the parity lies outside its list, and the password has a semicolon to
// show that it does not start a comment inside a value.
const QByteArray kFullProfile = QByteArray("[Basic]\r\n"
                                           "Modbus_Slave_Address=17\r\n"
                                           "Device_ID=1234ABCD\r\n"
                                           "Protocol_BaudRate=6\r\n"
                                           "Protocol_DataBits=0\r\n"
                                           "Protocol_StopBits=0\r\n"
                                           "Protocol_ParityCheck=9\r\n"
                                           "WorkMode=1\r\n"
                                           "ToolButton=3962\r\n"
                                           "[Network]\r\n"
                                           "Network_Protocol=2\r\n"
                                           "Network_IP=192.168.1.20\r\n"
                                           "Network_PORT=8080\r\n"
                                           "NetRegPkgSetting=1\r\n"
                                           "NetRegPkgContent=AABB\r\n"
                                           "HBPkgPeriod=60\r\n"
                                           "HBPkgResponseProcess=3\r\n"
                                           "HBPkgContent=7071 zz\r\n"
                                           "[MQTT]\r\n"
                                           "Client_ID=") +
                                kClientGbk +
                                "\r\n"
                                "User=user1\r\n"
                                "Password=pa;ss\r\n"
                                "Publish_Topic=" +
                                kTopicGbk +
                                "\r\n"
                                "Subscribe_Topic=down\r\n"
                                "Keep_Alive_Time=120\r\n"
                                "Clear_Session=1\r\n"
                                "[TransMode]\r\n"
                                "UpDataFormat=1\r\n"
                                "UpDataTimeStamp=1\r\n"
                                "UpDataDevID=0\r\n"
                                "UpDataFWVer=1\r\n"
                                "DownDataProcess=3\r\n";

TEST_F(StartupProfileTest, EveryKeyReachesItsControl) {
    // The boxes are first set to the opposite of what loading should leave. No key names the two
    // hex boxes; they have to be ticked along with their contents. The device number box starts
    // ticked so that UpDataDevID=0 has something to clear.
    network.SetChecked(NetworkControl::HeartbeatHexBox, false);
    network.SetChecked(NetworkControl::RegistrationHexBox, false);
    transMode.SetChecked(TransModeControl::DeviceNumberBox, true);
    WriteProfile(kFullProfile);
    const StartupProfile result = Load();

    EXPECT_EQ(basic.Text(BasicControl::SlaveAddressEdit), "17"_gbk);
    EXPECT_EQ(basic.Text(BasicControl::DeviceIdEdit),
              "1234ABCD"_gbk); // shown although it could not be typed
    EXPECT_EQ(basic.ComboIndex(BasicControl::BaudRateList), 6);
    EXPECT_EQ(basic.ComboIndex(BasicControl::DataBitsList), 0);
    EXPECT_EQ(basic.ComboIndex(BasicControl::StopBitsList), 0);
    EXPECT_EQ(basic.ComboIndex(BasicControl::ParityList), -1); // no ninth parity
    EXPECT_EQ(basic.ComboIndex(BasicControl::WorkModeList), 1);

    EXPECT_EQ(network.ComboIndex(NetworkControl::ProtocolList), 2);
    EXPECT_EQ(network.Text(NetworkControl::IpEdit), "192.168.1.20"_gbk);
    EXPECT_EQ(network.Text(NetworkControl::PortEdit), "8080"_gbk);
    EXPECT_EQ(network.ComboIndex(NetworkControl::RegistrationSettingList), 1);
    EXPECT_TRUE(network.Checked(NetworkControl::RegistrationHexBox));
    EXPECT_EQ(network.Text(NetworkControl::RegistrationContentEdit), "AABB"_gbk);
    EXPECT_EQ(network.Text(NetworkControl::HeartbeatPeriodEdit), "60"_gbk);
    EXPECT_EQ(network.ComboIndex(NetworkControl::HeartbeatResponseList), 3);
    EXPECT_TRUE(network.Checked(NetworkControl::HeartbeatHexBox));
    EXPECT_EQ(network.Text(NetworkControl::HeartbeatContentEdit),
              "7071 zz"_gbk); // taken as hex digits, shown as it is

    EXPECT_EQ(mqtt.Text(MqttControl::ClientIdEdit), GbkText(kClientGbk));
    EXPECT_EQ(mqtt.Text(MqttControl::UserEdit), "user1"_gbk);
    EXPECT_EQ(mqtt.Text(MqttControl::PasswordEdit), "pa;ss"_gbk);
    EXPECT_EQ(mqtt.Text(MqttControl::PublishTopicEdit), GbkText(kTopicGbk));
    EXPECT_EQ(mqtt.Text(MqttControl::SubscribeTopicEdit), "down"_gbk);
    EXPECT_EQ(mqtt.Text(MqttControl::KeepAliveEdit), "120"_gbk);
    EXPECT_EQ(mqtt.ComboIndex(MqttControl::ClearSessionList), 1);

    EXPECT_EQ(transMode.ComboIndex(TransModeControl::UpstreamFormatList), 1);
    EXPECT_TRUE(transMode.Checked(TransModeControl::TimeStampBox));
    EXPECT_FALSE(transMode.Checked(TransModeControl::DeviceNumberBox));
    EXPECT_TRUE(transMode.Checked(TransModeControl::FirmwareVersionBox));
    EXPECT_EQ(transMode.ComboIndex(TransModeControl::DownstreamList), 3);

    EXPECT_TRUE(result.showTools);
    EXPECT_EQ(result.workMode, 1);
    EXPECT_EQ(profile.GetPath(), QDir(dir.path()).filePath("default.ini").toStdString());
}

// The selection notice has to come last, after the pages have loaded, so whoever handles it finds
// them filled. Its 2 is not the work mode: the test with WorkMode=7 expects the same line.
TEST_F(StartupProfileTest, PagesLoadInOrderThenTheWorkModeIsNoticed) {
    WriteProfile("[Basic]\nWorkMode=2\n");
    Load();
    EXPECT_EQ(requests.calls,
              (std::vector<std::string>{"load 0", "load 4", "load 5", "load 6", "selection 2"}));
}

// The pages are asked to load even when there is no file, so each LoadProfile must cope with a
// profile that has no values. The missing "selection 2" shows that the notice depends on a
// WorkMode key being found.
TEST_F(StartupProfileTest, WithoutTheFilePagesKeepTheirOwnState) {
    const auto before = States();
    const StartupProfile result = Load();
    EXPECT_EQ(States(), before);
    EXPECT_EQ(basic.ComboIndex(BasicControl::WorkModeList), 0);
    EXPECT_FALSE(result.showTools);
    EXPECT_FALSE(result.workMode.has_value());
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"load 0", "load 4", "load 5", "load 6"}));
}

// A profile past the bound is not read at all: the pages start as without one, and the window is
// given one status line to log.
TEST_F(StartupProfileTest, AProfileLargerThanOneMebibyteIsRefusedWithAStatusLine) {
    const auto before = States();
    QByteArray bytes = "[Basic]\r\nWorkMode=2\r\nToolButton=3962\r\n[MQTT]\r\nClient_ID=big\r\n";
    // The text so far is 61 bytes, so 1048576 - 61 + 1 = 1048516 semicolons bring the file to
    // 1048577 bytes, one past the bound. They follow a line end and form a comment line, so the
    // keys before them stay valid and only the size can cause the refusal.
    bytes.append(
        QByteArray(static_cast<qsizetype>(CConfigProfile::kMaxFileBytes) - bytes.size() + 1, ';'));
    WriteProfile(bytes);
    const StartupProfile result = Load();
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(result.showTools);
    EXPECT_FALSE(result.workMode.has_value());
    EXPECT_EQ(result.status, "default.ini 大于 1 MiB，未载入，各页保持初始内容");

    bytes.chop(1); // exactly 1 MiB is still a profile
    WriteProfile(bytes);
    // Uses the profile object that has just refused a file, so a refusal must not block the next
    // load or leave its status behind.
    const StartupProfile loaded = Load();
    EXPECT_TRUE(loaded.showTools);
    EXPECT_EQ(loaded.workMode, 2);
    EXPECT_EQ(loaded.status, "");
    EXPECT_EQ(mqtt.Text(MqttControl::ClientIdEdit), "big"_gbk);
}

TEST_F(StartupProfileTest, EmptyAndMissingKeysChangeNothing) {
    basic.SetText(BasicControl::SlaveAddressEdit, "3"_gbk);
    mqtt.SetText(MqttControl::ClientIdEdit, "kept"_gbk);
    network.SetChecked(NetworkControl::HeartbeatHexBox, false);
    // Taken after the values above are set. With controls still empty, a load that wrote the empty
    // keys into them would go unnoticed; here it would wipe "3" and "kept" or tick the heartbeat
    // box.
    const auto before = States();
    WriteProfile("[Basic]\nModbus_Slave_Address=\nToolButton=0\n"
                 "[Network]\nHBPkgContent=\nNetwork_Protocol=\n"
                 "[MQTT]\nClient_ID=\n"
                 "[TransMode]\nUpDataTimeStamp=\n");
    const StartupProfile result = Load();
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(result.showTools);
    EXPECT_FALSE(result.workMode.has_value());
}

TEST_F(StartupProfileTest, OneKeyChangesOnlyItsControl) {
    auto expected = States();
    WriteProfile("[TransMode]\nDownDataProcess=2\n");
    Load();
    // Only this entry of the snapshot is altered, so a change to any other control on the four
    // pages fails the comparison. The leading 2 is the list index that StateOf puts before the
    // text, and the double blank belongs to the item.
    expected[3][TransModeControl::DownstreamList] = "2 Modbus TCP  转 RTU";
    EXPECT_EQ(States(), expected);
}

TEST_F(StartupProfileTest, WorkModeNamingNoModeLeavesTheListEmptyAndSaysSo) {
    WriteProfile("[Basic]\nWorkMode=7\n");
    const StartupProfile result = Load();
    EXPECT_EQ(basic.ComboIndex(BasicControl::WorkModeList), -1);
    // -1 means a WorkMode key was there but matched no item; a missing key gives an empty optional
    // instead. The notice is sent in this case too.
    EXPECT_EQ(result.workMode, -1);
    EXPECT_EQ(requests.calls.back(), "selection 2");
}

// Both values are longer than their limits: of 60 digits the first 49 stay, of 120 letters the
// first 99. The limit differs by key, so a change to one does not carry over to the other.
TEST_F(StartupProfileTest, TextsArriveCutLikeTheirBuffers) {
    const QByteArray longAddress(60, '1');
    const QByteArray longTopic(120, 't');
    WriteProfile("[Network]\nNetwork_IP=" + longAddress + "\n[MQTT]\nPublish_Topic=" + longTopic +
                 "\n");
    Load();
    EXPECT_EQ(network.Text(NetworkControl::IpEdit), GbkText(std::string(49, '1')));
    EXPECT_EQ(mqtt.Text(MqttControl::PublishTopicEdit), GbkText(std::string(99, 't')));
}

TEST_F(StartupProfileTest, FolderWithChineseNameIsFound) {
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("配置工具"));
    // The folder has to exist before WriteProfile, since opening a QFile for writing does not
    // create directories.
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteProfile("[MQTT]\nUser=u2\n", folder);
    Load({folder});
    EXPECT_EQ(mqtt.Text(MqttControl::UserEdit), "u2"_gbk);
}

// The program's folder, then the user's, then the system's: the first file found is the whole
// profile, the tool window's key included; folders after it are not consulted.
TEST_F(StartupProfileTest, TheFirstFolderHoldingAProfileWinsAndIsNamed) {
    QStringList folders;
    for (const char* name : {"program", "user", "system"}) {
        folders << QDir(dir.path()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(folders.back()));
    }
    // Each file has a key the other lacks: the tool key here, ToolButton in the system's. If the
    // two were merged, either showTools or the tool key would give it away. The program's folder
    // stays without a file, so the search has to go past it.
    WriteProfile("[MQTT]\nUser=from-user\n[Tools]\nRvKey=00112233445566AA\n", folders[1]);
    WriteProfile("[MQTT]\nUser=from-system\n[Basic]\nToolButton=3962\n", folders[2]);

    StartupProfile result = Load(folders);
    EXPECT_EQ(result.file, QDir(folders[1]).filePath("default.ini"));
    EXPECT_EQ(mqtt.Text(MqttControl::UserEdit), "from-user"_gbk);
    EXPECT_FALSE(result.showTools) << "nothing of the system's file";
    EXPECT_EQ(profile.ReadText(ProfileSection::Tools, ToolsKey::RvKey), "00112233445566AA"_gbk);

    // If the file stayed, the next search would find it again and the checks below would say
    // nothing about the system's folder.
    ASSERT_TRUE(QFile::remove(result.file));
    result = Load(folders);
    EXPECT_EQ(result.file, QDir(folders[2]).filePath("default.ini"));
    EXPECT_EQ(mqtt.Text(MqttControl::UserEdit), "from-system"_gbk);
    EXPECT_TRUE(result.showTools);
    // The second file has no [Tools] section, so the key read earlier must be gone: a load
    // replaces the profile's contents and does not add to them.
    EXPECT_EQ(profile.ReadText(ProfileSection::Tools, ToolsKey::RvKey), ""_gbk);

    ASSERT_TRUE(QFile::remove(result.file));
    result = Load(folders);
    EXPECT_EQ(result.file, "");
    // With no file found, the profile still gets a path, the one in the first folder of the list.
    EXPECT_EQ(profile.GetPath(), QDir(folders[0]).filePath("default.ini").toStdString());
    EXPECT_EQ(mqtt.Text(MqttControl::UserEdit), "from-system"_gbk)
        << "no file leaves the pages as they are";
}

TEST(StartupProfileFoldersTest, AnInstalledProgramAlsoLooksInTheUsersThenTheSystemsFolder) {
    // The flag tells whether the program is installed; without it only the program's own folder is
    // searched.
    EXPECT_EQ(StartupProfileFolders("/opt/k", false), QStringList{"/opt/k"});
    const QStringList all = StartupProfileFolders("/opt/k", true);
    // Stops the test on a shorter list, because indexing a QStringList past its end is not
    // allowed.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], "/opt/k");
    EXPECT_EQ(all[1],
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kelsun");
    EXPECT_EQ(all[2], "/etc/kelsun");
    // A folder named "default.ini" is no profile.
    QTemporaryDir dir;
    // A bare existence check is true for directories as well, so the search has to ask for a
    // regular file to pass this.
    ASSERT_TRUE(QDir(dir.path()).mkdir("default.ini"));
    EXPECT_EQ(FindStartupProfile({dir.path()}), "");
}

} // namespace
} // namespace kelsun
