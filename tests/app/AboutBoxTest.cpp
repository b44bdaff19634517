// The About box: reached by F1 and the window's own context menu without touching any control,
// it names the version, the license, the default.ini that was read and the third-party notice.
#include "app/AboutBox.h"
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "common/Version.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// Taken from the program itself, so the expected texts follow a version change.
const QString kVersion = QString::fromStdString(std::string(KelsunVersion()));

TEST(AboutBoxTest, TextNamesVersionLicenseAndTheProfileOrWhereItWasLookedFor) {
    AboutFacts facts{"/home/t/.config/Kelsun/default.ini",
                     {},
                     "/home/t/.config/Kelsun/kelsun.ini",
                     "/home/t/.local/share/kelsun"};
    const QString found = AboutText(facts);
    EXPECT_TRUE(found.startsWith("Kelsun " + kVersion + "\nApache License 2.0"))
        << found.toStdString();
    EXPECT_TRUE(found.contains("default.ini：/home/t/.config/Kelsun/default.ini"));
    EXPECT_TRUE(found.contains("设置：/home/t/.config/Kelsun/kelsun.ini"));
    EXPECT_TRUE(found.contains("数据：/home/t/.local/share/kelsun"));

    // An empty profile path selects the other wording, which must list the searched folders in the
    // order given.
    facts.profileFile.clear();
    facts.profileFolders = {"/usr/bin", "/home/t/.config/Kelsun", "/etc/kelsun"};
    EXPECT_TRUE(AboutText(facts).contains(
        "default.ini：未找到（依次查找 /usr/bin、/home/t/.config/Kelsun、/etc/kelsun）"));

    const QString notice = ThirdPartyNotice();
    // Checks only that each name occurs, leaving the notice's wording free; a failure prints the
    // missing name.
    for (const char* library : {"Qt 6", "Nettle", "libudev", "nlohmann-json", "Apache License"}) {
        EXPECT_TRUE(notice.contains(QString::fromLatin1(library))) << library;
    }
}

class AboutBoxWindowTest : public test::GuiTest {};

TEST_F(AboutBoxWindowTest, F1OpensItNamingTheProfileTheWindowRead) {
    QTemporaryDir folder;
    QFile profile(folder.filePath("default.ini"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[Basic]\r\nWorkMode=1\r\n");
    // Closing flushes the text to disk before the window below is built and reads it.
    profile.close();
    test::RecordingPrompt prompt;
    // Services switches off the user's and the system's profiles, so the file in this folder is
    // the one that can be found.
    CKelsunDlg dialog(test::Services(prompt, folder.path().toStdString()), LaunchOptions{});

    // Its own context menu on the window, so that no control had to move or give up its menu.
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::CustomContextMenu);
    QAction* about = nullptr;
    // Looks the action up by its standard shortcut among the window's own actions, so the test
    // needs no access to the dialog's members.
    for (QAction* action : dialog.actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::HelpContents)) {
            about = action;
        }
    }
    ASSERT_NE(about, nullptr);

    QString shown;
    QString notice;
    // Has to be queued before the trigger: the box is modal and trigger() does not return while it
    // is open, so the timer fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda; `shown` and `notice` then stay empty and the
        // checks after the trigger fail too.
        ASSERT_NE(box, nullptr);
        // The texts are copied out because they are compared after the box has closed.
        shown = box->findChild<QLabel*>()->text();
        notice = box->findChild<QPlainTextEdit*>()->toPlainText();
        // Ends the modal loop, which lets trigger() return and the test go on.
        box->reject();
    });
    about->trigger();
    EXPECT_TRUE(shown.startsWith("Kelsun " + kVersion)) << shown.toStdString();
    // Compares with the absolute path, the form in which the box names the file.
    EXPECT_TRUE(shown.contains("default.ini：" + QFileInfo(profile).absoluteFilePath()))
        << shown.toStdString();
    EXPECT_EQ(notice, ThirdPartyNotice());
}

} // namespace
} // namespace kelsun
