/*
 * Exercises the main window's log area: saving from the menu or by Ctrl+S, copying, clearing and
 * switching frame annotations. A fake chooser answers the save request at once with a file in a
 * temporary folder, and a recording prompt collects messages. A save can outlast the call that
 * starts it, so tests wait on the event loop for the writer before they read the file or the
 * messages.
 */
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "app/LogFileChooser.h"
#include "pages/GbkText.h"
#include "view/MainWindowControls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kelsun {
namespace {

// Answers the save dialog with the test's file; `whileOpen` runs while the "dialog" is open.
class FakeLogFileChooser : public LogFileChooser {
public:
    // Runs the hook before the choice is returned, so whatever the hook logs arrives while the
    // save is still waiting for its answer. An empty `choice` stands for a cancelled dialog.
    std::optional<LogFileChoice> ChooseLogFile(QWidget* /*owner*/) override {
        ++asked;
        if (whileOpen) {
            whileOpen();
        }
        return choice;
    }

    std::optional<LogFileChoice> choice;
    std::function<void()> whileOpen;
    int asked = 0;
};

class MainWindowLogTest : public test::GuiTest {
protected:
    // The services hold a plain pointer to `chooser`, so the fake must outlive the window. The
    // choice can be filled in after the window is built because it is read only when a save asks
    // for it.
    MainWindowLogTest() {
        WindowServices services = test::Services(prompt);
        services.logFileChooser = &chooser;
        dialog = std::make_unique<CKelsunDlg>(services, LaunchOptions{});
        dialog->show();
        chooser.choice =
            LogFileChoice{folder.filePath(QStringLiteral("log.txt")), LogEncoding::Utf8};
    }

    QPlainTextEdit* LogControl() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit));
    }
    QAction* MenuAction(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        // Records the failure here with the caption that was looked for; the caller still gets
        // null.
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }
    // Waits, on the event loop, for the save that was started to end.
    void WaitForSave() {
        // The spy is connected before the writer is asked whether it runs, so an end signalled
        // after that question is counted. A save that has already ended returns without waiting.
        QSignalSpy finished(&dialog->LogArea().Writer(), &LogFileWriter::Finished);
        if (dialog->LogArea().Writer().Running()) {
            ASSERT_TRUE(finished.wait(10000));
        }
    }
    // Gives an empty array when the file cannot be opened, so a save that wrote nothing shows up
    // as a mismatch with the expected text. `choice` must hold a value here.
    QByteArray Saved() {
        QFile file(chooser.choice->path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    test::RecordingPrompt prompt;
    FakeLogFileChooser chooser;
    // Declared last and therefore destroyed first, while the prompt, the chooser and the folder it
    // uses still exist.
    std::unique_ptr<CKelsunDlg> dialog;
};

TEST_F(MainWindowLogTest, MenuSavesTheWholeLogIncludingWhatCameWhileTheDialogWasOpen) {
    for (int i = 0; i < 500; ++i) { // far more than the control shows
        dialog->Log().LogLine("line " + std::to_string(i));
    }
    chooser.whileOpen = [this] { dialog->Log().LogStatus("arrived while choosing"); };
    // Built before the save starts: the text so far plus the status record the hook will add. The
    // file must match it exactly, so the later notice that the log was saved may appear in the
    // control but not in the file.
    const std::string expected =
        dialog->Log().Text() + "\r\n\r\n[00:30:00.500]收←◆ arrived while choosing";

    auto menu = dialog->LogArea().CreateMenu();
    MenuAction(*menu, QStringLiteral("保存日志…"))->trigger();
    WaitForSave();

    EXPECT_EQ(Saved().toStdString(), expected);
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_TRUE(LogControl()->toPlainText().endsWith(QStringLiteral("日志已保存：") +
                                                     chooser.choice->path));
}

TEST_F(MainWindowLogTest, GbkSaveWritesCodePage936) {
    dialog->Log().LogStatus("连接设备成功");
    chooser.choice->encoding = LogEncoding::Gbk;
    dialog->LogArea().Save();
    // Taken after the save has started but before the event loop runs, because a finished save
    // adds its own notice to the log.
    const std::string text = dialog->Log().Text();
    WaitForSave();
    EXPECT_EQ(Saved().toStdString(), ToGbk(QString::fromStdString(text)));
}

TEST_F(MainWindowLogTest, AFailedWriteSaysSoAndLosesNothing) {
    dialog->Log().LogStatus("keep me");
    const QString shown = LogControl()->toPlainText();
    // The parent folder does not exist, so the file cannot be created. The failure goes to the
    // prompt, and the log control must read as it did before.
    chooser.choice->path = folder.filePath(QStringLiteral("no-such-folder/log.txt"));
    dialog->LogArea().Save();
    WaitForSave();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(
        prompt.messages[0].startsWith(QStringLiteral("保存日志失败：") + chooser.choice->path))
        << prompt.messages[0].toStdString();
    EXPECT_EQ(LogControl()->toPlainText(), shown);
}

TEST_F(MainWindowLogTest, CancelledDialogSavesNothing) {
    chooser.choice.reset();
    dialog->LogArea().Save();
    EXPECT_FALSE(dialog->LogArea().Writer().Running());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowLogTest, CopySelectAllAndClearFromTheMenu) {
    dialog->Log().LogLine("abc");
    dialog->Log().LogStatus("x");
    auto menu = dialog->LogArea().CreateMenu();
    EXPECT_FALSE(MenuAction(*menu, QStringLiteral("复制"))->isEnabled()); // nothing selected
    MenuAction(*menu, QStringLiteral("全选"))->trigger();
    // A new menu is created once the text is selected, and its copy item must now be enabled.
    menu = dialog->LogArea().CreateMenu();
    QAction* copy = MenuAction(*menu, QStringLiteral("复制"));
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), LogControl()->toPlainText());

    MenuAction(*menu, QStringLiteral("清除接收"))->trigger();
    EXPECT_TRUE(LogControl()->toPlainText().isEmpty());
}

// The window binds Ctrl+S to something of its own; in the log the key saves the log instead,
// and everywhere else the window's binding still works.
TEST_F(MainWindowLogTest, CtrlSInTheLogSavesTheLogAndElsewhereTheWindowsShortcut) {
    // The window's own Ctrl+S saves the configuration.
    QAction* windowSave = test::ShortcutAction(*dialog, QKeySequence::Save);
    ASSERT_NE(windowSave, nullptr);
    QSignalSpy windowSaves(windowSave, &QAction::triggered);
    // Qt matches shortcuts against the active window, so the window has to be active before the
    // key clicks mean anything.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

    LogControl()->setFocus();
    QTest::keyClick(LogControl(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(windowSaves.count(), 0);
    WaitForSave();

    QWidget* period = dialog->Control(MainControl::SendPeriodEdit);
    period->setFocus();
    QTest::keyClick(period, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(windowSaves.count(), 1);
    // Still 1 from the first key press: outside the log the key reaches the window's action and no
    // log save is started.
    EXPECT_EQ(chooser.asked, 1);
}

TEST_F(MainWindowLogTest, AnnotationsFollowTheMenuSwitch) {
    auto menu = dialog->LogArea().CreateMenu();
    QAction* annotate = MenuAction(*menu, QStringLiteral("解析Modbus帧"));
    ASSERT_TRUE(annotate->isCheckable());
    EXPECT_FALSE(annotate->isChecked());
    annotate->setChecked(true);
    // The expected note follows these bytes: FF is the broadcast address, 04 the function, 00 00
    // the address 0x0000 and 00 01 the quantity 1. The last two bytes, 24 14, are the checksum and
    // get no words of their own.
    const std::uint8_t identify[] = {0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14};
    dialog->Log().LogTransmit(identify);
    EXPECT_TRUE(dialog->Log().Text().ends_with(
        "FF04000000012414\r\n    广播 04 读输入寄存器 地址0x0000 数量1 产品型号 固件版本"));

    // The switch must outlive the menu that set it: a newly created menu shows it checked, and
    // unchecking it there leaves the next record with the bare frame at its end.
    menu = dialog->LogArea().CreateMenu();
    annotate = MenuAction(*menu, QStringLiteral("解析Modbus帧"));
    EXPECT_TRUE(annotate->isChecked());
    annotate->setChecked(false);
    dialog->Log().LogTransmit(identify);
    EXPECT_TRUE(dialog->Log().Text().ends_with("]发→◇ FF04000000012414"));
}

} // namespace
} // namespace kelsun
