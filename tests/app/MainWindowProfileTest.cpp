#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// Files beside the executable: the start-up profile and the command list.
class ProgramFolder {
public:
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

    ProgramFolder folder;
    test::RecordingPrompt prompt;
};

TEST_F(MainWindowProfileTest, ToolButtonShowsOnlyFor3962) {
    const std::pair<const char*, bool> cases[] = {
        {"[Basic]\r\nToolButton=3962\r\n", true},    {"[Basic]\r\nToolButton=0\r\n", false},
        {"[Basic]\r\nToolButton=-1\r\n", false},     {"[Basic]\r\nWorkMode=0\r\n", false},
        {"[Network]\r\nToolButton=3962\r\n", false},
    };
    for (const auto& [profile, shown] : cases) {
        folder.Write(QStringLiteral("default.ini"), profile);
        const auto dialog = Open();
        EXPECT_EQ(dialog->Control(1014)->isVisibleTo(dialog.get()), shown) << profile;
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowProfileTest, CommandListLinesBecomeItemsFromGbk) {
    // "读寄存器" in code page 936.
    folder.Write(QStringLiteral("cmdlist.txt"),
                 "01 03 00 00 00 0A C5 CD:\xB6\xC1\xBC\xC4\xB4\xE6\xC6\xF7\r\n\r\nFF0400000001\n");
    const auto dialog = Open();
    auto* box = qobject_cast<QComboBox*>(dialog->Control(1013));
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("01 03 00 00 00 0A C5 CD:读寄存器"));
    EXPECT_EQ(box->itemText(1), QString());
    EXPECT_EQ(box->itemText(2), QStringLiteral("FF0400000001"));
    EXPECT_EQ(box->currentIndex(), 0);
}

TEST_F(MainWindowProfileTest, WithoutCommandListTheBoxIsEmpty) {
    const auto dialog = Open();
    auto* box = qobject_cast<QComboBox*>(dialog->Control(1013));
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

} // namespace
} // namespace kelsun
