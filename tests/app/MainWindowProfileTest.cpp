/*
 * Checks what the main window takes from its program folder at start-up: `default.ini` fills the
 * pages and decides the tabs and the tool button, and `cmdlist.txt` fills the command box. Tests
 * write the files first and then build the window, because both are read during construction. They
 * read the result back through the pages, the record, the log and the prompt. The window is never
 * shown here, so visibility is asked relative to the window.
 */
#include "GbkTestText.h"
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "common/HexText.h"
#include "models/PageTable.h"
#include "view/BasicControls.h"
#include "view/ListPageControls.h"
#include "view/MainWindowControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// Files beside the executable: the start-up profile and the command list.
class ProgramFolder {
public:
    // Replaces a file of the same name, which lets one test try several profiles in turn. The file
    // is closed on return, so its bytes are on disk before a window reads them. A failed assertion
    // leaves only this function, not the calling test.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::string Path() const { return dir.path().toStdString(); }

private:
    QTemporaryDir dir;
};

class MainWindowProfileTest : public test::GuiTest {
protected:
    std::unique_ptr<CKelsunDlg> Open() {
        return std::make_unique<CKelsunDlg>(test::Services(prompt, folder.Path()), LaunchOptions{});
    }

    // Outlives the windows, which are locals of the tests; the same holds for the prompt they are
    // given.
    ProgramFolder folder;
    test::RecordingPrompt prompt;
};

// Goes from tab position to page and from page to caption. The two numbers differ as soon as a
// page before it has no tab, so a position must not be used as a page number.
QStringList ShownTabs(const CKelsunDlg& dialog) {
    QStringList captions;
    for (int position = 0; position < dialog.Tabs().TabCount(); ++position) {
        const std::string_view caption =
            TabCaptions.at(static_cast<std::size_t>(dialog.Tabs().PageAtTab(position)));
        captions << QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    return captions;
}

// Finds buttons by their `controlId` property and clicks those that match; with no match nothing
// happens. A button without the property reads as 0, so 0 is no usable id here.
void ClickPageButton(ConfigPage& page, int controlId) {
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (button->property("controlId").toInt() == controlId) {
            button->click();
        }
    }
}

// Every section, with code page 936 texts; work mode 2 with MQTT and a JSON-format poll command 1
// whose device is JSON device 1.
const QByteArray kFullProfile =
    "[Basic]\r\n"
    "Modbus_Slave_Address=17\r\n"
    "WorkMode=2\r\n"
    "ToolButton=3962\r\n"
    "[Network]\r\n"
    "Network_Protocol=2\r\n"
    "[MQTT]\r\n"
    "Client_ID=\xBF\xCD\xBB\xA7\xB6\xCB\r\n" // 客户端
    "[TransMode]\r\n"
    "DownDataProcess=3\r\n"
    "[PollCommand]\r\n"
    "Poll_Command1=003C0305710008010300000002C40B\r\n"
    "[DeviceJSON]\r\n"
    "DEVICE_JSON1=261\r\n" // device 0x01, values 1 and 3
    "[JSONTemplate]\r\n"
    "Poll_JSON_Template1=0474656D7000000000000000108601407DA0050007216300\r\n";

TEST_F(MainWindowProfileTest, FullProfileReachesEveryPageAndDecidesTheTabs) {
    folder.Write(QStringLiteral("default.ini"), kFullProfile);
    const auto dialog = Open();

    EXPECT_EQ(dialog->Page(kPageBasic).Text(BasicControl::SlaveAddressEdit), "17"_gbk);
    EXPECT_EQ(dialog->Page(kPageBasic).ComboIndex(BasicControl::WorkModeList), 2);
    EXPECT_EQ(dialog->Page(kPageNetwork).ComboIndex(NetworkControl::ProtocolList), 2);
    EXPECT_EQ(dialog->Page(kPageMqtt).Text(MqttControl::ClientIdEdit),
              "\xBF\xCD\xBB\xA7\xB6\xCB"_gbk);
    EXPECT_EQ(dialog->Page(kPageTransMode).ComboIndex(TransModeControl::DownstreamList), 3);

    // The list pages show what the profile put into the record.
    const PollCommand::Entry command = dialog->Record().GetPollCommand().GetEntry(0);
    // The record keeps all fifteen bytes of the profile's value, while the page's command field
    // shows only the last eight, after the seven bytes of settings.
    EXPECT_EQ(BytesToHexText(std::span(command).first(15)), "003C0305710008010300000002C40B");
    EXPECT_EQ(dialog->Page(kPagePollCommand).Text(PollCommandControl::CommandEdit),
              "010300000002C40B"_gbk);
    EXPECT_EQ(dialog->Page(kPagePollCommand).ComboIndex(PollCommandControl::ReportFormatList), 1);
    // 261 is 0x0105: the high byte 01 is the device address, and the low byte 05, binary 101,
    // ticks the first and third boxes and leaves the second clear.
    EXPECT_EQ(dialog->Record().GetDeviceJson().GetAddress(0), 0x01);
    EXPECT_EQ(dialog->Page(kPageJson).Text(DeviceJsonControl::AddressEdit), "01"_gbk);
    EXPECT_TRUE(dialog->Page(kPageJson).Checked(DeviceJsonControl::FirstTemplateBox));
    EXPECT_FALSE(dialog->Page(kPageJson).Checked(DeviceJsonControl::FirstTemplateBox + 1));
    EXPECT_TRUE(dialog->Page(kPageJson).Checked(DeviceJsonControl::FirstTemplateBox + 2));
    // The value begins with the length 04 and the bytes 74 65 6D 70, ASCII for "temp"; the
    // register 0010 comes after the zeros that fill up the key.
    EXPECT_EQ(dialog->Page(kPageJsonTemplate).Text(JsonTemplateControl::KeyEdit), "temp"_gbk);
    EXPECT_EQ(dialog->Page(kPageJsonTemplate).Text(JsonTemplateControl::RegisterEdit), "0010"_gbk);

    // Seven pages were read above but only six tabs are expected: a page takes its values from the
    // profile whether or not it has a tab.
    EXPECT_EQ(ShownTabs(*dialog), (QStringList{"基本信息", "网络参数", "MQTT参数", "主动指令",
                                               "JSON设备", "JSON模板"}));
    EXPECT_TRUE(dialog->Control(MainControl::ToolsButton)->isVisibleTo(dialog.get()));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowProfileTest, WithoutProfilePagesKeepTheirDefaults) {
    const auto dialog = Open();
    EXPECT_EQ(dialog->Page(kPageBasic).ComboIndex(BasicControl::WorkModeList), 0);
    EXPECT_EQ(dialog->Page(kPagePollCommand).Text(PollCommandControl::CommandEdit), ""_gbk);
    EXPECT_EQ(dialog->Page(kPageJson).Text(DeviceJsonControl::AddressEdit), "00"_gbk);
    EXPECT_EQ(ShownTabs(*dialog), (QStringList{"基本信息", "网络参数"}));
    EXPECT_FALSE(dialog->Control(MainControl::ToolsButton)->isVisibleTo(dialog.get()));
    // Missing files are an ordinary start, so nothing is reported.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowProfileTest, RefusedPollCommandIsShownThroughThePrompt) {
    const auto dialog = Open();
    ConfigPage& page = dialog->Page(kPagePollCommand);
    page.SetText(PollCommandControl::CommandEdit,
                 GbkText(std::string(44, 'A'))); // 22 bytes, one more than an entry holds
    // The click runs the page's own check. The limit it names, 42 hex characters, is 21 bytes, and
    // the refusal must reach the window's prompt together with the page's caption.
    ClickPageButton(page, PollCommandControl::WriteButton);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0],
              QStringLiteral("主动指令最多21字节(42个16进制字符)，请重新输入！"));
    EXPECT_EQ(prompt.captions[0], QStringLiteral("主动指令"));
}

TEST_F(MainWindowProfileTest, ToolButtonShowsOnlyFor3962) {
    // The button needs the exact value under [Basic]: other numbers, a missing key and the right
    // number in another section all leave it hidden.
    const std::pair<const char*, bool> cases[] = {
        {"[Basic]\r\nToolButton=3962\r\n", true},    {"[Basic]\r\nToolButton=0\r\n", false},
        {"[Basic]\r\nToolButton=-1\r\n", false},     {"[Basic]\r\nWorkMode=0\r\n", false},
        {"[Network]\r\nToolButton=3962\r\n", false},
    };
    // Each case writes the profile again and builds a new window, since the profile is read only
    // at start-up.
    for (const auto& [profile, shown] : cases) {
        folder.Write(QStringLiteral("default.ini"), profile);
        const auto dialog = Open();
        EXPECT_EQ(dialog->Control(MainControl::ToolsButton)->isVisibleTo(dialog.get()), shown)
            << profile;
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowProfileTest, CommandListLinesBecomeItemsFromGbk) {
    // "读寄存器" in code page 936.
    folder.Write(QStringLiteral("cmdlist.txt"),
                 "01 03 00 00 00 0A C5 CD:\xB6\xC1\xBC\xC4\xB4\xE6\xC6\xF7\r\n\r\nFF0400000001\n");
    const auto dialog = Open();
    auto* box = qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList));
    // The blank middle line keeps its place as an empty item, and the line end that closes the
    // file adds none. CR LF and a bare LF both end a line.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("01 03 00 00 00 0A C5 CD:读寄存器"));
    EXPECT_EQ(box->itemText(1), QString());
    EXPECT_EQ(box->itemText(2), QStringLiteral("FF0400000001"));
    EXPECT_EQ(box->currentIndex(), 0);
}

// A command list past its bound and a profile past its bound: the window starts with what it
// could take, and the log says below its two opening lines what was left out.
TEST_F(MainWindowProfileTest, WhatStartUpLeftOutIsSaidInTheLog) {
    QByteArray commands;
    for (int line = 0; line < 1003; ++line) {
        commands += "FF 04 00 00 00 01 24 14\r\n";
    }
    folder.Write(QStringLiteral("cmdlist.txt"), commands);
    QByteArray profile = "[Basic]\r\nWorkMode=2\r\n";
    // The padding alone is 1 MiB, so the two lines before it push the file 21 bytes over the
    // bound.
    profile.append(QByteArray(1024 * 1024, ';'));
    folder.Write(QStringLiteral("default.ini"), profile);

    const auto dialog = Open();
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))->count(), 1000);
    // The work mode stands at the very top of the file and is still not applied: an oversized
    // profile is dropped whole, not read up to the bound.
    EXPECT_EQ(dialog->Page(kPageBasic).ComboIndex(BasicControl::WorkModeList), 0);
    EXPECT_EQ(
        qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText(),
        QStringLiteral("\n\"读设备配置\" -> 读取设备当前配置数据!\n\n"
                       "\"写设备配置\" -> 把当前配置数据写入设备!\n\n"
                       "\n\n[00:30:00.500]收←◆ cmdlist.txt 中第 1001 行起的 3 行超出 1000 "
                       "条的上限，未载入"
                       "\n\n[00:30:00.500]收←◆ default.ini 大于 1 MiB，未载入，各页保持初始内容"));
    // Both notices go to the log alone, so start-up is not held up by a message box.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// Unlike a list that is too long, an absent one is not reported; the box is simply empty.
TEST_F(MainWindowProfileTest, WithoutCommandListTheBoxIsEmpty) {
    const auto dialog = Open();
    auto* box = qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList));
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

} // namespace
} // namespace kelsun
