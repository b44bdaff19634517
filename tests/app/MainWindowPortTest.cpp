/*
 * Drives the serial port area of the main window through its own controls, with a pseudo-terminal
 * as the device and a fake enumerator supplying the port list. Each test sets up the ports, opens
 * the window, clicks or chooses, then compares the captions, log, prompts and bytes on the line.
 * The window enumerates ports as it is built, so the list has to be set before `OpenWindow`. The
 * test plays the device by reading and writing the master side.
 */
#include "GuiTestSupport.h"
#include "PtyDevice.h"
#include "app/KelsunDlg.h"
#include "view/MainWindowControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelsun {
namespace {

class MainWindowPortTest : public test::GuiTest {
protected:
    MainWindowPortTest() {
        // The first entry leads to the pseudo-terminal and can be opened; the second names a path
        // that does not exist, for the failing case.
        ports.ports =
            std::vector<PortEntry>{{"ttyUSB0", device.Path()}, {"ttyUSB1", "/dev/absent"}};
    }

    // Kept out of the constructor so that a test can first replace `ports.ports` with an empty
    // list or a failure.
    void OpenWindow() {
        dialog = std::make_unique<CKelsunDlg>(test::Services(prompt, "/nonexistent", &ports),
                                              LaunchOptions{});
        dialog->show();
    }
    QComboBox* List(int id) { return qobject_cast<QComboBox*>(dialog->Control(id)); }
    // `id` must name a label or a push button; whatever is not a label is read as a button.
    QString Text(int id) {
        QWidget* control = dialog->Control(id);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            return label->text();
        }
        return qobject_cast<QPushButton*>(control)->text();
    }
    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText();
    }
    void Click(int id) { QTest::mouseClick(dialog->Control(id), Qt::LeftButton); }
    // The user picks an item, as a selection-change notice.
    void Choose(int id, int index) {
        // Setting the index from code does not make Qt emit `activated`, which it keeps for
        // choices by the user, so the signal is sent by hand once the index is in place.
        List(id)->setCurrentIndex(index);
        emit List(id)->activated(index);
    }

    test::PtyDevice device;
    test::FakePortEnumerator ports;
    test::RecordingPrompt prompt;
    // Last member, so the window goes first and can still reach the device, the enumerator and the
    // prompt while it closes.
    std::unique_ptr<CKelsunDlg> dialog;
};

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Indexes are checked along with the texts because other tests choose by index: 3 in the data bits
// list is "8", and 24 is the last of the 25 baud rates.
TEST_F(MainWindowPortTest, ListsStartWithTheirItemsAndDefaults) {
    OpenWindow();
    EXPECT_EQ(Items(List(MainControl::SerialPortList)), (QStringList{"ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(List(MainControl::SerialPortList)->currentIndex(), 0);
    EXPECT_EQ(List(MainControl::BaudRateList)->count(), 25);
    EXPECT_EQ(List(MainControl::BaudRateList)->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(List(MainControl::BaudRateList)->itemText(24), QStringLiteral("2000000"));
    EXPECT_EQ(Items(List(MainControl::DataBitsList)), (QStringList{"5", "6", "7", "8"}));
    EXPECT_EQ(List(MainControl::DataBitsList)->currentIndex(), 3);
    EXPECT_EQ(Items(List(MainControl::StopBitsList)), (QStringList{"1", "1.5", "2"}));
    EXPECT_EQ(List(MainControl::StopBitsList)->currentIndex(), 0);
    EXPECT_EQ(Items(List(MainControl::ParityList)),
              (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(List(MainControl::ParityList)->currentIndex(), 0);
    EXPECT_EQ(
        Text(MainControl::PortStatusText),
        QStringLiteral("ttyUSB0:已关闭； 波特率:9600bps； 起始位:8； 停止位:1； 校验位:None"));
    EXPECT_FALSE(dialog->PortOpen());
}

TEST_F(MainWindowPortTest, OpenAndCloseToggleCaptionStatusAndLog) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen()) << prompt.messages.join("|").toStdString();
    EXPECT_EQ(Text(MainControl::OpenPortButton), QStringLiteral("关闭串口"));
    EXPECT_TRUE(Text(MainControl::PortStatusText).startsWith(QStringLiteral("ttyUSB0:已打开")));
    // Nothing answers on the master side, so the search made on opening ends without a device, yet
    // the port stays open.
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("[00:30:00.500]收←◆ 没有找到设备")));

    Click(MainControl::OpenPortButton);
    EXPECT_FALSE(dialog->PortOpen());
    EXPECT_EQ(Text(MainControl::OpenPortButton), QStringLiteral("打开串口"));
    EXPECT_EQ(Text(MainControl::StatusText), QStringLiteral("无设备连接"));
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("[00:30:00.500]收←◆ 连接断开")));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowPortTest, FailedOpenShowsTheErrorCodeAndTouchesNothingElse) {
    OpenWindow();
    Choose(MainControl::SerialPortList, 1); // "/dev/absent", while closed: nothing happens yet
    EXPECT_TRUE(prompt.messages.isEmpty());
    const QString logBefore = LogText();
    const QString statusBefore = Text(MainControl::PortStatusText);

    Click(MainControl::OpenPortButton);
    ASSERT_EQ(prompt.messages.size(), 1);
    // 2 is the system's error number for a missing file or directory (ENOENT); the message starts
    // with the number on a line of its own.
    EXPECT_TRUE(prompt.messages[0].startsWith(QStringLiteral("2\n")))
        << prompt.messages[0].toStdString();
    EXPECT_FALSE(dialog->PortOpen());
    EXPECT_EQ(Text(MainControl::OpenPortButton), QStringLiteral("打开串口"));
    EXPECT_EQ(Text(MainControl::PortStatusText), statusBefore);
    EXPECT_EQ(LogText(), logBefore);
}

TEST_F(MainWindowPortTest, WithNoPortsNothingOpens) {
    // An empty list means that enumeration worked and found nothing. `std::nullopt`, used in the
    // next test, means that enumeration itself failed.
    ports.ports = std::vector<PortEntry>{};
    OpenWindow();
    EXPECT_EQ(List(MainControl::SerialPortList)->currentIndex(), -1);
    EXPECT_EQ(Text(MainControl::PortStatusText), QStringLiteral("没有连接串口设备！"));
    // The button still acts with nothing selected: the attempt ends in the same error number 2,
    // and the port stays closed.
    Click(MainControl::OpenPortButton);
    EXPECT_FALSE(dialog->PortOpen());
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].startsWith(QStringLiteral("2")));
}

TEST_F(MainWindowPortTest, FailingEnumerationIsReported) {
    ports.ports = std::nullopt;
    OpenWindow();
    // Comparing the whole list shows that the failure is reported exactly once while the window is
    // built.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("获取系统设备列表失败")});
    EXPECT_EQ(List(MainControl::SerialPortList)->count(), 0);
}

TEST_F(MainWindowPortTest, ChangingTheBaudRateWhileOpenReopensThePort) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    // Marks the end of the log so far, so that only what the reopening adds is searched below.
    const qsizetype before = LogText().size();

    Choose(MainControl::BaudRateList, 12); // 115200
    EXPECT_TRUE(dialog->PortOpen());
    EXPECT_EQ(Text(MainControl::OpenPortButton), QStringLiteral("关闭串口"));
    const QString added = LogText().mid(before);
    // The port must be closed before it is opened again, so the disconnect record has to come
    // before the new search result.
    EXPECT_LT(added.indexOf(QStringLiteral("连接断开")),
              added.indexOf(QStringLiteral("没有找到设备")));
    // `indexOf` gives -1 for a missing text, which would also satisfy the comparison above; this
    // makes sure that the disconnect record is really there.
    EXPECT_GE(added.indexOf(QStringLiteral("连接断开")), 0);
    EXPECT_TRUE(Text(MainControl::PortStatusText).contains(QStringLiteral("波特率:115200bps")));
}

TEST_F(MainWindowPortTest, SendingPutsTheCommandOnTheLineAndLogsTheReply) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    device.ReadAll(); // whatever the open left on the line

    // The device answers as soon as the request is there (inside the window's wait).
    QByteArray request;
    // Fires only while an event loop runs. That happens inside the click on the send button, which
    // is how the device can answer before the click returns.
    QSocketNotifier answer(device.Master(), QSocketNotifier::Read);
    QObject::connect(&answer, &QSocketNotifier::activated, [&] {
        request += device.ReadAll();
        // A request may arrive in pieces, so the bytes are collected until all eight are there.
        // The notifier is then switched off, and the reply is written once.
        if (request.size() >= 8) {
            answer.setEnabled(false);
            const char reply[] = "\x01\x03\x02\x00\x2A\x38\x5B";
            // The length is given by hand because the reply contains a zero byte, at which a
            // string length would stop after three bytes.
            ASSERT_EQ(write(device.Master(), reply, 7), 7);
        }
    });
    // Typed as in a command list: the spaces and everything from the colon on must be left out,
    // which gives the eight bytes 010300000001840A.
    List(MainControl::CommandList)->setEditText(QStringLiteral("01 03 00 00 00 01 84 0A:读寄存器"));
    Click(MainControl::SendButton);

    EXPECT_EQ(request, QByteArray::fromHex("010300000001840A"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("[00:30:00.500]发→◇ 010300000001840A")));
    EXPECT_TRUE(LogText().contains(QStringLiteral("[00:30:00.500]收←◆ 010302002A385B")));
}

TEST_F(MainWindowPortTest, TimerTicksDuringASendNeverStartAnotherOne) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    device.ReadAll();
    List(MainControl::CommandList)->setEditText(QStringLiteral("01030000 0001840A"));
    qobject_cast<QLineEdit*>(dialog->Control(MainControl::SendPeriodEdit))
        ->setText(QStringLiteral("101"));
    Click(MainControl::TimedSendBox);
    ASSERT_TRUE(dialog->SendTimerActive());

    // The silent device keeps the send waiting for its reply while the timer falls due; the
    // ticks are held back, so the line carries this one request only when the send returns.
    Click(MainControl::SendButton);
    // Exactly one copy of the request may be there. Neither ticking the box nor a timer falling
    // due during the wait may have put a second one on the line.
    EXPECT_EQ(device.ReadAll(), QByteArray::fromHex("010300000001840A"));
    // Clears the box again, so the timer is not left switched on when the window is torn down.
    Click(MainControl::TimedSendBox);
}

TEST_F(MainWindowPortTest, PortEventsRebuildTheListByTheRules) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());

    // The open port's adapter is unplugged: the list stays, the port stays open.
    ports.ports = std::vector<PortEntry>{{"ttyUSB1", "/dev/absent"}};
    // The enumerator now knows only ttyUSB1, so a rebuild here would drop ttyUSB0. The unchanged
    // list shows that losing the open port causes none.
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Removal, "ttyUSB0"}});
    EXPECT_EQ(Items(List(MainControl::SerialPortList)), (QStringList{"ttyUSB0", "ttyUSB1"}));
    EXPECT_TRUE(dialog->PortOpen());

    // Another adapter comes, and one goes: the list is rebuilt around the open port, which stays
    // selected, so that new line settings reopen that adapter and no other.
    ports.ports = std::vector<PortEntry>{
        {"ttyACM0", "/dev/absent2"}, {"ttyUSB0", device.Path()}, {"ttyUSB1", "/dev/absent"}};
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyACM0"}});
    // ttyUSB7 was never in the list; since it is not the open port, its removal takes the
    // rebuilding path.
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Removal, "ttyUSB7"}});
    EXPECT_EQ(Items(List(MainControl::SerialPortList)),
              (QStringList{"ttyACM0", "ttyUSB0", "ttyUSB1"}));
    // ttyACM0 now comes first, so the open port has moved from index 0 to 1. Keeping the old index
    // would have selected the wrong adapter.
    EXPECT_EQ(List(MainControl::SerialPortList)->currentIndex(), 1);
    EXPECT_TRUE(dialog->PortOpen());
    // Empties the line first, so that the bytes read below can only come from the reopening.
    device.ReadAll();
    Choose(MainControl::BaudRateList, 12); // 115200
    EXPECT_TRUE(dialog->PortOpen());
    EXPECT_TRUE(device.ReadAll().startsWith(QByteArray::fromHex("FF0400000001")))
        << "identification went to the same adapter";
    EXPECT_TRUE(prompt.messages.isEmpty());

    // An arrival rebuilds too; a failing enumeration says so.
    ports.ports = std::nullopt;
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB2"}});
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("获取系统设备列表失败")});
    // A failed enumeration leaves the list empty, unlike the removal of the open port, which left
    // it as it was.
    EXPECT_EQ(List(MainControl::SerialPortList)->count(), 0);
}

} // namespace
} // namespace kelsun
