// Configuration files, compare and the write-all options through the main window against the
// simulated device, as a technician commissioning devices alike uses them.
#include "GbkTestText.h"
#include "WindowOverSimulator.h"

#include "app/DifferencesDialog.h"
#include "config/DeviceConfig.h"
#include "device/ConfigFile.h"
#include "models/PageTable.h"
#include "view/ListPageControls.h"
#include "view/MainWindowControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// Drives saving, opening, comparing and write-all from the main window and checks pages, files,
// log and traffic. The fixture opens the port and reads the configuration first, so a test begins
// with pages filled from the simulator and with backup and verify switched off. A test queues its
// replies and file names in the prompt, triggers a command, then inspects what the prompt
// recorded. Snapshot is the common yardstick: equal text before and after a command means that no
// page value moved.
class ConfigFilesOverSimulatorTest : public test::WindowOverSimulator {
protected:
    ConfigFilesOverSimulatorTest() {
        dialog->ConfigFiles().SetVerifyAfterWrite(false);
        dialog->ConfigFiles().SetBackupBeforeWrite(false);
        Click(MainControl::OpenPortButton);
        Click(MainControl::ReadConfigButton);
    }
    // Flattens the values of the pages, password included, into one string, so a single comparison
    // catches a change on a page the test does not name. The cast hands over a mutable record, so
    // do not assume that taking a snapshot is a pure read.
    std::string Snapshot() {
        return SnapshotPages(dialog->Commands(), const_cast<DeviceConfig&>(dialog->Record()),
                             dialog->IdentifiedType(), PasswordInFile::Included)
            .values.Text();
    }
    PageAccess& Page(int index) { return dialog->Page(index); }
    // Null when the window has no such child, which the tests read as "no differences were shown".
    DifferencesDialog* Differences() { return dialog->findChild<DifferencesDialog*>(); }

    // Created afresh for each test and deleted with its contents afterwards, so tests cannot see
    // one another's files.
    QTemporaryDir folder_;
    QString File(const QString& name) { return folder_.filePath(name); }
};

TEST_F(ConfigFilesOverSimulatorTest, SavingAndOpeningReproducesEveryPageAndEntry) {
    ASSERT_TRUE(dialog->PortOpen());
    Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "gateway-17"_gbk);
    Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "pa ss"_gbk);
    Page(kPageNetwork).SetText(NetworkControl::PortEdit, "7001"_gbk);
    // An edit on the poll command page that is only stored when the page is left or saved.
    Page(kPagePollCommand).SetText(PollCommandControl::SendPeriodEdit, "321"_gbk);
    // Taken after the edits, so it is the state that the file has to bring back.
    const std::string before = Snapshot();

    prompt.answers = {true}; // include the password
    prompt.files = {File("gw.ini")};
    Press(QKeySequence::Save);
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.front().contains(QStringLiteral("明文")));
    EXPECT_TRUE(QFile::exists(File("gw.ini")));
    // The password was just saved as plain text, so neither the group nor other users may read the
    // file.
    EXPECT_EQ(QFile(File("gw.ini")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Moves the fields away from the saved values; otherwise the snapshot would match even if
    // opening did nothing.
    Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "other"_gbk);
    Page(kPageMqtt).SetText(MqttControl::PasswordEdit, ""_gbk);
    Page(kPageNetwork).SetText(NetworkControl::PortEdit, "1"_gbk);
    const std::size_t framesBefore = simulator->ReceivedFrameCount();
    prompt.files = {File("gw.ini")};
    Press(QKeySequence::Open);

    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Page(kPageMqtt).Text(MqttControl::ClientIdEdit), "gateway-17"_gbk);
    EXPECT_EQ(Page(kPagePollCommand).Text(PollCommandControl::SendPeriodEdit), "321"_gbk);
    EXPECT_EQ(simulator->ReceivedFrameCount(), framesBefore); // nothing sent until a write
    EXPECT_TRUE(LogText().contains(QStringLiteral("已载入配置"))) << LogText().toStdString();
    // The folder is remembered for the next dialog.
    prompt.files = {};
    Press(QKeySequence::Open);
    EXPECT_EQ(prompt.fileFolders.back(), folder_.path());
}

TEST_F(ConfigFilesOverSimulatorTest, APasswordLeftOutKeepsThePasswordOnScreenWhenOpened) {
    Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "secret"_gbk);
    prompt.answers = {false};
    prompt.files = {File("nopw.ini")};
    Press(QKeySequence::Save);
    QFile file(File("nopw.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));

    // A third value tells the outcomes apart: "secret" would mean that the file carried the
    // password, an empty field that a missing entry was loaded as blank, and "kept" that the entry
    // was skipped.
    Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "kept"_gbk);
    prompt.files = {File("nopw.ini")};
    Press(QKeySequence::Open);
    EXPECT_EQ(Page(kPageMqtt).Text(MqttControl::PasswordEdit), "kept"_gbk);
}

TEST_F(ConfigFilesOverSimulatorTest, OpeningAFileThatIsNotThereSaysSoAndChangesNothing) {
    const std::string before = Snapshot();
    prompt.files = {File("missing.ini")};
    Press(QKeySequence::Open);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.front().contains(QStringLiteral("无法读取")));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConfigFilesOverSimulatorTest, ABadFileOrOneFromAnotherModelDeclinedLoadsNothing) {
    prompt.answers = {false};
    prompt.files = {File("gw.ini")};
    Press(QKeySequence::Save);
    QFile saved(File("gw.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // Pins the exact text that the replacements below search for. QByteArray::replace changes
    // nothing when it finds no match, so a different line ending or model name would leave the
    // file intact without an error.
    EXPECT_TRUE(text.contains("\r\nModel=KT320\r\n"));
    // Starts from the originally saved text on each call, so alterations do not add up. The file
    // closes when the lambda returns, which puts the bytes on disk before the window opens it.
    const auto writeWith = [this, &text](const QByteArray& from, const QByteArray& to) {
        QFile file(File("changed.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray changed = text;
        file.write(changed.replace(from, to));
    };
    // Edited after the save, so the file still has the earlier port and a load that goes through
    // shows up as a change from 7001.
    Page(kPageNetwork).SetText(NetworkControl::PortEdit, "7001"_gbk);
    const std::string before = Snapshot();

    // The inserted line break and semicolon turn the old value into a comment line:
    // "Protocol_BaudRate=3" would become "Protocol_BaudRate=99" followed by ";3". The key
    // therefore still occurs once, now with an index outside 0-6.
    writeWith("\r\nProtocol_BaudRate=", "\r\nProtocol_BaudRate=99\r\n;");
    prompt.files = {File("changed.ini")};
    Press(QKeySequence::Open);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.front().contains(
        QStringLiteral("[Basic] Protocol_BaudRate=99：应为列表序号 0-6")))
        << prompt.messages.front().toStdString();
    EXPECT_EQ(Snapshot(), before);

    // An entry the page is not showing, which its page would refuse to write.
    const QByteArray command = "012CFF" + QByteArray(50, '0');
    // The value is 6 + 50 = 56 hex digits, or 28 bytes, so it is well-formed hex and is refused
    // for its content, by the page's own rule.
    writeWith("\r\nPoll_Command2=", "\r\nPoll_Command2=" + command + "\r\n;");
    prompt.files = {File("changed.ini")};
    Press(QKeySequence::Open);
    // Messages accumulate over the test, so the second refusal is the last of two.
    ASSERT_EQ(prompt.messages.size(), 2);
    EXPECT_TRUE(prompt.messages.back().contains(
        "[PollCommand] Poll_Command2=" + QString::fromLatin1(command) +
        QStringLiteral("：应为主动指令页能写入的值（该页拒绝此值：上报频次应为0到10之间的整数，"
                       "请重新设置！）")))
        << prompt.messages.back().toStdString();
    EXPECT_EQ(Snapshot(), before);

    // Both earlier bad values are gone again, which leaves the model as the only difference.
    writeWith("\r\nModel=KT320", "\r\nModel=RV");
    prompt.answers = {false};
    prompt.files = {File("changed.ini")};
    Press(QKeySequence::Open);
    // The first question was the one about the password while saving.
    ASSERT_EQ(prompt.questions.size(), 2);
    EXPECT_TRUE(
        prompt.questions.back().contains(QStringLiteral("配置文件保存自 RV，当前设备为 KT320")))
        << prompt.questions.back().toStdString();
    EXPECT_EQ(Snapshot(), before);

    // Same file, other answer: the model mismatch is a question that can be overruled, unlike the
    // bad values above.
    prompt.answers = {true};
    prompt.files = {File("changed.ini")};
    Press(QKeySequence::Open);
    EXPECT_NE(Snapshot(), before);
    EXPECT_NE(Page(kPageNetwork).Text(NetworkControl::PortEdit), "7001"_gbk);
}

TEST_F(ConfigFilesOverSimulatorTest, CompareShowsTheChangedFieldsAndLeavesThePagesAlone) {
    // Nothing was edited since the fixture's read, so pages and device agree.
    dialog->ConfigFiles().Compare();
    EXPECT_TRUE(prompt.messages.contains(QStringLiteral("界面与设备的配置没有差异")));

    Page(kPageNetwork).SetText(NetworkControl::PortEdit, "6001"_gbk);
    Page(kPageMqtt).SetText(MqttControl::UserEdit, "fieldtech"_gbk);
    dialog->ConfigFiles().Compare();
    DifferencesDialog* differences = Differences();
    ASSERT_NE(differences, nullptr);
    // One row for each edited field; unchanged fields are not listed.
    ASSERT_EQ(differences->Table().rowCount(), 2);
    EXPECT_EQ(differences->Table().item(0, 1)->text(), QStringLiteral("Network_PORT"));
    EXPECT_EQ(differences->Table().item(0, 2)->text(), QStringLiteral("6001"));
    EXPECT_EQ(differences->Table().item(1, 1)->text(), QStringLiteral("User"));
    EXPECT_TRUE(differences->CopiedText().startsWith(QStringLiteral("页面\t项目\t界面\t设备\n")));
    // Comparing has to fetch the device's values without putting them into the pages.
    EXPECT_EQ(Page(kPageNetwork).Text(NetworkControl::PortEdit), "6001"_gbk);
}

TEST_F(ConfigFilesOverSimulatorTest, WriteAllWithBackupAndVerifySavesTheOldConfigAndChecksTheNew) {
    // The folder does not exist yet; the write-all has to create it.
    QSettings().setValue(QStringLiteral("writeAll/backupFolder"), File("backups"));
    dialog->ConfigFiles().SetBackupBeforeWrite(true);
    dialog->ConfigFiles().SetVerifyAfterWrite(true);
    Page(kPageMqtt).SetText(MqttControl::UserEdit, "fieldtech"_gbk);
    Click(MainControl::WriteConfigButton);

    // The backup is complete once the click returns, so no waiting is needed.
    const QStringList backups = QDir(File("backups")).entryList({QStringLiteral("*.ini")});
    ASSERT_EQ(backups.size(), 1);
    // Named by the serial number identification read, as kelsun-cli names the same device's.
    EXPECT_TRUE(backups.front().startsWith(QStringLiteral("SNkt3200000000001-")))
        << backups.front().toStdString();
    QFile backup(QDir(File("backups")).filePath(backups.front()));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QByteArray held = backup.readAll();
    EXPECT_FALSE(held.contains("fieldtech")); // what the device held before
    EXPECT_TRUE(held.contains("Serial_Number=SNkt3200000000001\r\n")) << held.toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("设备原配置已备份"))) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("校验通过"))) << LogText().toStdString();
    EXPECT_TRUE(LogText().trimmed().endsWith(QStringLiteral("OK"))) << "only after the check";
    // A verify that finds no mismatch opens no differences window.
    EXPECT_EQ(Differences(), nullptr);
}

// Two write-alls of one device within a second (or devices without a serial number) give backups
// of one name: the later one takes the next free name and never replaces the earlier backup.
TEST_F(ConfigFilesOverSimulatorTest, ABackupWhoseNameIsTakenGetsTheNextNameAndReplacesNothing) {
    const QDir backups(File("backups"));
    ASSERT_TRUE(QDir().mkpath(backups.path()));
    QSettings().setValue(QStringLiteral("writeAll/backupFolder"), backups.path());
    dialog->ConfigFiles().SetBackupBeforeWrite(true);
    // Every name of the next minute is taken, so the backup's own second is among them.
    const QDateTime now = QDateTime::currentDateTime();
    // Runs from one second before now to 59 after, which makes 61 names. At 12:00:00 that is
    // 11:59:59 to 12:00:59.
    for (int second = -1; second < 60; ++second) {
        const QString name =
            QStringLiteral("SNkt3200000000001-%1.ini")
                .arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QFile earlier(backups.filePath(name));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
    }
    Click(MainControl::WriteConfigButton);

    const QStringList names = backups.entryList({QStringLiteral("*.ini")});
    // The 61 prepared files plus the one new backup.
    ASSERT_EQ(names.size(), 62) << LogText().toStdString();
    int later = 0;
    for (const QString& name : names) {
        QFile file(backups.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Prepared names end in a six-digit time, so this suffix can only belong to the new
        // backup.
        if (name.endsWith(QStringLiteral("-2.ini"))) {
            ++later;
            EXPECT_TRUE(file.readAll().contains("Serial_Number=SNkt3200000000001\r\n"));
        } else {
            EXPECT_EQ(file.readAll(), QByteArray("earlier backup")) << name.toStdString();
        }
    }
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(LogText().contains(QStringLiteral("设备原配置已备份"))) << LogText().toStdString();
    EXPECT_TRUE(LogText().trimmed().endsWith(QStringLiteral("OK")));
}

} // namespace
} // namespace kelsun
