// The tool window as the user meets it: opened from the main window's Tools button, driven through
// its controls; and its loop against a busy device, with the main window played by a fake link.
#include "app/GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "app/PtyDevice.h"
#include "app/ToolDialog.h"
#include "app/ToolWindowControls.h"
#include "pages/TemplateControls.h"
#include "tools/ToolRun.h"
#include "view/MainWindowControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kelsun {
namespace {

// Drives the calculation window through its controls, looked up by numeric id, and checks what its
// output fields, the main window's log and the serial line then hold. ToolWindowTest writes a
// profile into a temporary folder and builds a real main window over it, so OpenMainWindow has to
// run before OpenTool, and a test that needs a port has to list it before both. ToolLoopTest
// builds the tool window alone on a link of two callbacks, which lets a test raise the busy flag
// or act in the middle of a send. Loop tests call OnLoopTick directly instead of waiting out the
// interval.
const QByteArray kToolsProfile = "[Basic]\r\nToolButton=3962\r\n"
                                 "[Tools]\r\nRvKey=133457799BBCDFF1\r\nRvCounterConstant=5A\r\n";

// The cast gives null for an id that is not a multi-line edit, and callers use the result
// unchecked. The loop interval is a QLineEdit, so tests that need it do their own cast.
QPlainTextEdit* Edit(const CToolDialog& tool, int id) {
    return qobject_cast<QPlainTextEdit*>(tool.Control(id));
}

QString Text(const CToolDialog& tool, int id) {
    return Edit(tool, id)->toPlainText();
}

// Types into the four inputs as a user would (an empty text leaves the edit empty).
void Type(const CToolDialog& tool, std::array<const char*, 4> texts) {
    // The texts are matched to the edits by position, so InputEdits must not grow past the four
    // entries of the array.
    for (std::size_t i = 0; i < ToolControl::InputEdits.size(); ++i) {
        QPlainTextEdit* edit = Edit(tool, ToolControl::InputEdits[i]);
        // Key clicks insert at the cursor, so without the clear the new text would join what the
        // last run left there.
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(texts[i]));
    }
}

// The index is the zero-based row of kToolItems; reordering that list changes which calculation
// the numbers in these tests select.
void Choose(const CToolDialog& tool, int index) {
    qobject_cast<QComboBox*>(tool.Control(ToolControl::ToolList))->setCurrentIndex(index);
}

void ClickRun(const CToolDialog& tool) {
    QTest::mouseClick(tool.Control(ToolControl::RunButton), Qt::LeftButton);
}

class ToolWindowTest : public test::GuiTest {
protected:
    // Returns void because ASSERT_TRUE compiles to a plain return on failure, which a function
    // with a result could not contain.
    void OpenMainWindow(const QByteArray& profile) {
        QFile file(folder.filePath(QStringLiteral("default.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(profile);
        // Closing flushes the buffered bytes, so the whole profile is on disk before the window is
        // constructed.
        file.close();
        dialog = std::make_unique<CKelsunDlg>(
            test::Services(prompt, folder.path().toStdString(), &ports), LaunchOptions{});
        dialog->show();
    }
    // Clicks the Tools button and gives the window it opened.
    CToolDialog* OpenTool() {
        // Tool windows are children of the main window and earlier ones are still among them, so
        // the new one is found by comparing the children before and after the click.
        const auto before = dialog->findChildren<CToolDialog*>();
        QTest::mouseClick(dialog->Control(MainControl::ToolsButton), Qt::LeftButton);
        for (CToolDialog* tool : dialog->findChildren<CToolDialog*>()) {
            if (!before.contains(tool)) {
                return tool;
            }
        }
        // ADD_FAILURE is used because ASSERT macros cannot stand in a function that returns a
        // value. The test goes on with a null pointer, which callers check for themselves.
        ADD_FAILURE() << "no tool window opened";
        return nullptr;
    }
    QString LogText() const {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText();
    }

    QTemporaryDir folder;
    test::FakePortEnumerator ports; // none unless a test lists some
    test::RecordingPrompt prompt;
    // Declared last so that it is destroyed first, while the folder, the port list and the prompt
    // its services were built from still exist.
    std::unique_ptr<CKelsunDlg> dialog;
};

// One expected control. An empty text is a real expectation (the field must start empty), whereas
// nullptr skips the comparison. The class name has to match exactly, so a subclass with its own
// meta-object would not pass.
struct ToolControlCase {
    int id;
    const char* className;
    const char* text;           // nullptr: not checked
    const char* accessibleName; // nullptr: none needed (a text of its own names it)
};

// Has to list exactly the ids that TemplateControls finds in the window: a new control needs a row
// here and a larger array size.
constexpr std::array<ToolControlCase, 12> kToolControls{{
    {ToolControl::Input1Edit, "QPlainTextEdit", "", "输入1"},
    {ToolControl::Input2Edit, "QPlainTextEdit", "", "输入2"},
    {ToolControl::Input3Edit, "QPlainTextEdit", "", "输入3"},
    {ToolControl::Input4Edit, "QPlainTextEdit", "", "输入4"},
    {ToolControl::ToolList, "QComboBox", nullptr, nullptr},
    {ToolControl::RunButton, "QPushButton", "运行", nullptr},
    {ToolControl::LoopIntervalEdit, "QLineEdit", "2", "循环间隔"},
    {ToolControl::LoopBox, "QCheckBox", "循环运行", nullptr},
    {ToolControl::EchoEdit, "QPlainTextEdit", "", "回显"},
    {ToolControl::CheckValueEdit, "QPlainTextEdit", "", "校验值"},
    {ToolControl::ResultEdit, "QPlainTextEdit", "", "结果"},
    {ToolControl::ExitButton, "QPushButton", "退出", nullptr},
}};

// Tries the two edit types first and takes whatever remains for a button. A combo box would end in
// a null dereference, which is why the tool list's row carries nullptr as its text and never gets
// here.
QString TextOf(QWidget* control) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        return edit->toPlainText();
    }
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        return line->text();
    }
    return qobject_cast<QAbstractButton*>(control)->text();
}

TEST_F(ToolWindowTest, ToolsButtonOpensAModelessWindowWithEveryControl) {
    OpenMainWindow(kToolsProfile);
    CToolDialog* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(tool->isModal());
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("计算工具"));
    for (const ToolControlCase& expected : kToolControls) {
        SCOPED_TRACE(expected.id);
        QWidget* control = tool->Control(expected.id);
        // Fatal, because the lines below dereference the control; the trace above adds the id to
        // the failure message.
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), expected.className);
        EXPECT_TRUE(control->isVisible());
        if (expected.text != nullptr) {
            EXPECT_EQ(TextOf(control), QString::fromUtf8(expected.text));
        }
        if (expected.accessibleName != nullptr) {
            EXPECT_EQ(control->accessibleName(), QString::fromUtf8(expected.accessibleName));
        }
    }
    // A control added to the form without a row here, or two names for one id, would leave the
    // window's ids and ToolWindowControls.h apart.
    std::set<int> listed;
    for (const ToolControlCase& control : kToolControls) {
        // insert gives false in its second member when the id is already in the set, which exposes
        // two rows sharing one id.
        EXPECT_TRUE(listed.insert(control.id).second) << control.id;
    }
    const QList<int> present = TemplateControls(*tool).keys();
    EXPECT_EQ(listed, std::set<int>(present.begin(), present.end()));
    // The equation's operators between the fields.
    QStringList operators;
    for (QLabel* label : tool->findChildren<QLabel*>()) {
        operators << label->text();
    }
    // findChildren follows the object tree, not the layout, so the texts are sorted to make the
    // comparison independent of creation order; "+" sorts before "=". The list is exhaustive, so
    // any further QLabel in the window fails the test.
    operators.sort();
    EXPECT_EQ(operators, (QStringList{"+", "+", "+", "+", "="}));

    auto* list = qobject_cast<QComboBox*>(tool->Control(ToolControl::ToolList));
    // Fatal, since the loop below indexes kToolItems with the row number.
    ASSERT_EQ(list->count(), 8);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->itemText(i).toStdString(), kToolItems[static_cast<std::size_t>(i)]);
        // Asking the delegate for its size hint gives the row height without opening the drop-down
        // list.
        QStyleOptionViewItem option;
        option.initFrom(list->view());
        EXPECT_EQ(list->itemDelegate()->sizeHint(option, list->model()->index(i, 0)).height(), 25);
    }
    EXPECT_EQ(list->currentIndex(), 0);

    // "黑体" where installed, else an installed CJK sans serif; 15 points either way.
    const QFontInfo result(Edit(*tool, ToolControl::ResultEdit)->font());
    EXPECT_EQ(result.pointSize(), 15);
    const QStringList cjk{"黑体", "SimHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    EXPECT_TRUE(cjk.contains(result.family())) << result.family().toStdString();
}

TEST_F(ToolWindowTest, EveryClickOpensAnotherIndependentWindow) {
    OpenMainWindow(kToolsProfile);
    CToolDialog* first = OpenTool();
    CToolDialog* second = OpenTool();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // The check byte brings the sum of the bytes to a multiple of 100 hex: 01 + 02 = 03, and 100 -
    // 03 = FD. Both windows run before either is read, so shared fields or results would show up
    // in the comparisons.
    Type(*first, {"0102", "", "", ""});
    Choose(*first, 3);
    ClickRun(*first);
    Type(*second, {"1234567", "", "", ""});
    Choose(*second, 4);
    ClickRun(*second);
    EXPECT_EQ(Text(*first, ToolControl::ResultEdit), QStringLiteral("0102FD"));
    EXPECT_EQ(Text(*second, ToolControl::ResultEdit), QStringLiteral("12345671"));
    EXPECT_EQ(Text(*first, ToolControl::CheckValueEdit), QStringLiteral("FD"));
    EXPECT_EQ(Text(*second, ToolControl::CheckValueEdit), QStringLiteral("1"));

    // Closing one leaves the other, with its loop, as it was.
    QTest::mouseClick(second->Control(ToolControl::LoopBox), Qt::LeftButton);
    QTest::mouseClick(first->Control(1), Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->LoopActive());
}

TEST_F(ToolWindowTest, AUserWorksThroughTheCalculationsWithOneWindow) {
    OpenMainWindow(kToolsProfile);
    CToolDialog* tool = OpenTool();
    ASSERT_NE(tool, nullptr);

    // The four inputs are joined in order into 010300000002. Its Modbus CRC is 0BC4 hex, which is
    // appended low byte first as C40B.
    Type(*tool, {"0103", "0000", "00", "02"});
    ClickRun(*tool);
    EXPECT_EQ(Text(*tool, ToolControl::EchoEdit), QStringLiteral("010300000002"));
    EXPECT_EQ(Text(*tool, ToolControl::CheckValueEdit), QStringLiteral("C40B"));
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("010300000002C40B"));

    // A device number of six characters changes nothing but the echo.
    Type(*tool, {"123 456", "", "", ""});
    Choose(*tool, 4);
    ClickRun(*tool);
    EXPECT_EQ(Text(*tool, ToolControl::EchoEdit), QStringLiteral("123456"));
    // These are still the values of the CRC run: this tool gave a check digit for the seven digits
    // 1234567 in the test above, but with six it leaves both fields untouched.
    EXPECT_EQ(Text(*tool, ToolControl::CheckValueEdit), QStringLiteral("C40B"));
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("010300000002C40B"));

    // Chinese text goes to hex as code page 936 bytes, and back.
    Type(*tool, {"", "", "", ""});
    Edit(*tool, ToolControl::Input1Edit)
        ->setPlainText(QStringLiteral("仓A")); // QTest types ASCII only
    Choose(*tool, 2);
    ClickRun(*tool);
    // 仓 is the two bytes B2 D6 in code page 936 and A is 41. The output is lower case, while the
    // way back is fed upper case.
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("b2d641"));
    Type(*tool, {"B2D641", "", "", ""});
    Choose(*tool, 1);
    ClickRun(*tool);
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("仓A"));

    // RV encryption with the profile's key: the inputs as typed, then the cipher bytes, grouped.
    Type(*tool, {"01020304", "05", "06", "0109"});
    Choose(*tool, 7);
    ClickRun(*tool);
    // The check byte covers the fourth input alone: 01 + 09 = 0A, and 100 - 0A = F6. It is
    // encrypted together with the data, so two input bytes give three cipher bytes.
    EXPECT_EQ(Text(*tool, ToolControl::CheckValueEdit), QStringLiteral("f6"));
    const QString result = Text(*tool, ToolControl::ResultEdit);
    EXPECT_TRUE(result.startsWith(QStringLiteral("01 02 03 04 05 06 "))) << result.toStdString();
    EXPECT_EQ(result.size(), QStringLiteral("01 02 03 04 05 06 AA BB CC").size());
    // Its cipher bytes run again give the plain data and the checksum back.
    const QString cipher = result.mid(18).remove(QLatin1Char(' '));
    Edit(*tool, ToolControl::Input4Edit)->setPlainText(cipher);
    ClickRun(*tool);
    EXPECT_TRUE(Text(*tool, ToolControl::ResultEdit)
                    .startsWith(QStringLiteral("01 02 03 04 05 06 01 09 F6 ")));
}

TEST_F(ToolWindowTest, EncryptionWithoutTheKeysSaysWhereToSetThem) {
    // One key is present with four digits and the other is absent, and the message has to name
    // both of them as well as the file and the section.
    OpenMainWindow("[Basic]\r\nToolButton=3962\r\n[Tools]\r\nRvKey=1234\r\n");
    CToolDialog* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    Type(*tool, {"01020304", "05", "06", "0109"});
    Choose(*tool, 7);
    ClickRun(*tool);
    const QString result = Text(*tool, ToolControl::ResultEdit);
    for (const char* piece : {"RvKey", "RvCounterConstant", "default.ini", "[Tools]"}) {
        EXPECT_TRUE(result.contains(QString::fromUtf8(piece))) << result.toStdString();
    }
    EXPECT_EQ(Text(*tool, ToolControl::CheckValueEdit), QString());
}

TEST_F(ToolWindowTest, TestToolsWithThePortClosedSayItInTheLogAndSendNothing) {
    OpenMainWindow(kToolsProfile);
    CToolDialog* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    const QString refusal = QStringLiteral("串口尚未打开，请先打开串口！");

    // The fourth input stays empty and adds nothing: the joined result is 10, 01 and 02.
    Type(*tool, {"10", "01", "02", ""});
    Choose(*tool, 5);
    ClickRun(*tool);
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("100102"));
    EXPECT_TRUE(LogText().endsWith(refusal));
    EXPECT_EQ(LogText().count(refusal), 1);

    Choose(*tool, 6);
    ClickRun(*tool);
    // In this frame 06 equals the number of bytes after it and the 02 behind 10 equals the number
    // of data bytes, 01 02. The last byte, F7, brings the sum of all nine to 300 hex.
    EXPECT_EQ(Text(*tool, ToolControl::EchoEdit), QStringLiteral("FFEE060110020102F7"));
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QString());
    EXPECT_EQ(LogText().count(refusal), 2);
    // With no port to listen on, the absence of the log's send mark is what shows that nothing was
    // sent.
    EXPECT_EQ(LogText().count(QStringLiteral("发→◇")), 0);
}

TEST_F(ToolWindowTest, LoopRunsAtTheIntervalOfAtLeastTwoSecondsUntilCleared) {
    OpenMainWindow(kToolsProfile);
    CToolDialog* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    auto* interval = qobject_cast<QLineEdit*>(tool->Control(ToolControl::LoopIntervalEdit));
    QWidget* loop = tool->Control(ToolControl::LoopBox);

    // Zero lies below the minimum, so the loop has to start with 2 seconds, not with a timer that
    // fires without pause.
    interval->setText(QStringLiteral("0"));
    QTest::mouseClick(loop, Qt::LeftButton);
    EXPECT_TRUE(tool->LoopActive());
    EXPECT_EQ(tool->LoopPeriodMs(), 2000);

    // Each tick runs the tool over what the fields hold then.
    Type(*tool, {"0102", "", "", ""});
    Choose(*tool, 3);
    tool->OnLoopTick();
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("0102FD"));
    Type(*tool, {"FF01", "", "", ""});
    tool->OnLoopTick();
    // FF + 01 = 100 hex, whose low byte is already zero, so the check byte is 00.
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("FF0100"));

    QTest::mouseClick(loop, Qt::LeftButton);
    EXPECT_FALSE(tool->LoopActive());

    // The interval is changed while the loop is off, and the period is checked after it has been
    // started again: 7 seconds give 7000 ms.
    interval->setText(QStringLiteral("7"));
    QTest::mouseClick(loop, Qt::LeftButton);
    EXPECT_EQ(tool->LoopPeriodMs(), 7000);

    // Closing the window ends its loop.
    tool->close();
    EXPECT_FALSE(tool->LoopActive());
}

TEST_F(ToolWindowTest, ALoopTickDuringTheMainWindowsSendWaitsForItAndThenRuns) {
    test::PtyDevice device; // silent: a send waits its whole reply time
    // Has to be set before the main window is made; the entry pairs the name shown with the path
    // of the pseudo-terminal's slave.
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", device.Path()}};
    OpenMainWindow(kToolsProfile);
    QTest::mouseClick(dialog->Control(MainControl::OpenPortButton), Qt::LeftButton);
    ASSERT_TRUE(dialog->PortOpen());
    CToolDialog* tool = OpenTool();
    Choose(*tool, 6);
    Type(*tool, {"10", "01", "", ""});
    // An hour between ticks: only the tick this test gives runs.
    qobject_cast<QLineEdit*>(tool->Control(ToolControl::LoopIntervalEdit))
        ->setText(QStringLiteral("3600"));
    QTest::mouseClick(tool->Control(ToolControl::LoopBox), Qt::LeftButton);
    ASSERT_TRUE(tool->LoopActive());
    device.ReadAll(); // what the open left on the line

    // The tick falls due inside the main window's send: it must not nest in it.
    QTimer::singleShot(0, tool, [tool] { tool->OnLoopTick(); });
    qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))
        ->setEditText(QStringLiteral("0103000000 01840A"));
    qobject_cast<QPushButton*>(dialog->Control(MainControl::SendButton))->click();
    // click() returns after the send has finished. A nested tick would have put its own frame on
    // the line as well, so these eight bytes must be all there is.
    EXPECT_EQ(device.ReadAll(), QByteArray::fromHex("010300000001840A"));

    // Once the line is free, the held-back tick runs the tool, and its frame goes out.
    QByteArray toolFrame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The frame may arrive in pieces, so each poll appends what it finds until eight bytes
            // are there; qWaitFor keeps processing events meanwhile, which lets the held-back tick
            // run.
            toolFrame += device.ReadAll();
            return toolFrame.size() >= 8;
        },
        5000));
    EXPECT_EQ(toolFrame, QByteArray::fromHex("FFEE0501100101FB"));
}

TEST_F(ToolWindowTest, ClosingTheMainWindowClosesItsToolWindows) {
    OpenMainWindow(kToolsProfile);
    QPointer<CToolDialog> first = OpenTool();
    QPointer<CToolDialog> second = OpenTool();
    QTest::mouseClick(second->Control(ToolControl::LoopBox), Qt::LeftButton);
    dialog->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->LoopActive());
    // A deferred delete is normally carried out by a running event loop, and the test has none, so
    // the pending events are delivered by hand. The QPointers turn null once the windows are
    // really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(ToolWindowTest, ToolWindowsGoWithTheMainWindow) {
    OpenMainWindow(kToolsProfile);
    QPointer<CToolDialog> tool = OpenTool();
    QTest::mouseClick(tool->Control(ToolControl::LoopBox), Qt::LeftButton);
    // Destroys the main window without closing it: its children go with it at once, so no deferred
    // events are needed, and a running loop must not get in the way.
    dialog.reset();
    EXPECT_TRUE(tool.isNull());
}

// The main window played by a fake: a busy flag, and a send that records what it was given.
class ToolLoopTest : public test::GuiTest {
protected:
    // Each test starts with tool 6 selected, its inputs filled and the loop running. The callbacks
    // read the fixture's members through this at every call, so a test can change them after the
    // window has been built.
    ToolLoopTest()
        : tool(ToolWindowLink{[this](std::span<const std::uint8_t> frame) {
                                  // Counted before the hook runs, so the hook already sees the
                                  // send it is part of.
                                  ++sends;
                                  if (duringSend) {
                                      duringSend();
                                  }
                                  // The frame itself serves as the device's reply, so it is also
                                  // what the result field shows.
                                  return std::vector<std::uint8_t>(frame.begin(), frame.end());
                              },
                              [this] { return busy; }},
               RvKeyLoad{}, nullptr) {
        Choose(tool, 6);
        Type(tool, {"10", "01", "", ""});
        QTest::mouseClick(tool.Control(ToolControl::LoopBox), Qt::LeftButton);
    }

    int sends = 0;
    bool busy = false;
    std::function<void()> duringSend;
    // Declared after the members its callbacks use, so they exist before it is built and until
    // after it is destroyed.
    CToolDialog tool;
};

TEST_F(ToolLoopTest, TicksWhileTheDeviceIsBusyAreHeldBackAndRunOnceAfterwards) {
    ASSERT_TRUE(tool.LoopActive());
    busy = true;
    tool.OnLoopTick();
    tool.OnLoopTick();
    // Asking while the device is still busy must neither run the held-back tick nor lose it.
    tool.RunHeldBackTick();
    EXPECT_EQ(sends, 0);

    busy = false;
    tool.RunHeldBackTick();
    // Two ticks fell due, yet one run follows: held-back ticks are remembered as one, not queued.
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(Text(tool, ToolControl::ResultEdit), QStringLiteral("FFEE0501100101FB"));
    tool.RunHeldBackTick(); // nothing more was held back
    EXPECT_EQ(sends, 1);
}

TEST_F(ToolLoopTest, ATickDuringTheWindowsOwnTransactionDoesNotNest) {
    duringSend = [this] {
        busy = true; // the transaction waits
        duringSend = nullptr;
        tool.OnLoopTick();
        // The inner tick finds the device busy, so the count still stands at the outer send.
        EXPECT_EQ(sends, 1);
        busy = false;
    };
    tool.OnLoopTick();
    EXPECT_EQ(sends, 1);
    // The outer tick has returned by now, so the inner one can run as a send of its own.
    tool.RunHeldBackTick();
    EXPECT_EQ(sends, 2);
}

TEST_F(ToolLoopTest, AHeldBackTickOfAStoppedLoopIsDropped) {
    busy = true;
    tool.OnLoopTick();
    // The tick is held back while the loop is on and the loop is stopped afterwards; freeing the
    // device must then send nothing.
    QTest::mouseClick(tool.Control(ToolControl::LoopBox), Qt::LeftButton);
    EXPECT_FALSE(tool.LoopActive());
    busy = false;
    tool.RunHeldBackTick();
    EXPECT_EQ(sends, 0);
}

} // namespace
} // namespace kelsun
