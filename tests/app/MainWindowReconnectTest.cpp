/*
 * Plays out the loss and return of a serial adapter against a real main window, with
 * pseudo-terminals in place of hardware and a port list that the tests rewrite by hand. The usual
 * course is to open the window, click the port open, hang up the first terminal, change the list
 * and then deliver an arrival event. The list has to change before the event, because the event
 * carries only a node name, while the path and the adapter's identity are in the list.
 */
#include "GuiTestSupport.h"
#include "PtyDevice.h"
#include "app/KelsunDlg.h"
#include "view/MainWindowControls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// The two identities differ only in their last part, so a match on the kind of adapter alone would
// make the first test fail.
constexpr char kAdapterA[] = "serial:FTDI_FT232R_USB_UART_A10KX1";
constexpr char kAdapterB[] = "serial:FTDI_FT232R_USB_UART_B77QZ9";

class MainWindowReconnectTest : public test::GuiTest {
protected:
    MainWindowReconnectTest() {
        ports.ports = std::vector<PortEntry>{{"ttyUSB0", first.Path(), kAdapterA}};
    }

    // The window is built on demand, not in the constructor, so that a test can destroy it and
    // open another over the same ports.
    void OpenWindow() {
        dialog = std::make_unique<CKelsunDlg>(test::Services(prompt, "/nonexistent", &ports),
                                              LaunchOptions{});
        dialog->show();
    }
    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText();
    }
    QComboBox* List(int id) { return qobject_cast<QComboBox*>(dialog->Control(id)); }
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand to act like a real selection.
    void Choose(int id, int index) {
        List(id)->setCurrentIndex(index);
        emit List(id)->activated(index);
    }
    void Click(int id) { QTest::mouseClick(dialog->Control(id), Qt::LeftButton); }
    // The adapter leaves; the window notices the hang-up on its own.
    void UnplugFirst() {
        first.Unplug();
        ports.ports = std::vector<PortEntry>{};
        // The hang-up arrives through the event loop, so the check has to keep that loop running,
        // here for at most five seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->PortOpen(); }, 5000));
    }
    // The switch is the menu's first action; value(0) gives null for an empty menu.
    QAction* ReconnectSwitch(QMenu& menu) { return menu.actions().value(0); }

    test::PtyDevice first;
    test::PtyDevice second;
    test::FakePortEnumerator ports;
    test::RecordingPrompt prompt;
    // Declared last and so destroyed first, while the port list and the terminals it uses still
    // exist.
    std::unique_ptr<CKelsunDlg> dialog;
};

TEST_F(MainWindowReconnectTest, AHangUpClosesThePortAndTheSameAdapterComesBackWithItsSettings) {
    OpenWindow();
    Choose(MainControl::BaudRateList, 12); // 115200, while closed
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    qobject_cast<QLineEdit*>(dialog->Control(MainControl::SendPeriodEdit))
        ->setText(QStringLiteral("5000"));
    Click(MainControl::TimedSendBox); // timed sending on
    ASSERT_TRUE(dialog->SendTimerActive());

    UnplugFirst();
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog->Control(MainControl::OpenPortButton))->text(),
              QStringLiteral("打开串口"));
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(MainControl::StatusText))->text(),
              QStringLiteral("无设备连接"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("[00:30:00.500]收←◆ 连接断开")));

    // Another adapter of the same kind appears: it is not opened by surprise.
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", second.Path(), kAdapterB}};
    // The node name is the one that was lost, so only the identity tells this adapter from the
    // first.
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB0"}});
    EXPECT_FALSE(dialog->PortOpen());

    // The same adapter comes back under another node: reopened at once, same line settings,
    // the device identified again, timed sending still on.
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", "/dev/absent", kAdapterB},
                                         {"ttyUSB1", second.Path(), kAdapterA}};
    // The old name now leads to a path that cannot be opened, so an open port shows that the
    // adapter was found by identity and not by name.
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB1"}});
    ASSERT_TRUE(dialog->PortOpen()) << prompt.messages.join("|").toStdString();
    EXPECT_EQ(List(MainControl::SerialPortList)->currentText(), QStringLiteral("ttyUSB1"));
    EXPECT_EQ(List(MainControl::BaudRateList)->currentText(), QStringLiteral("115200"));
    const QString log = LogText();
    const qsizetype reconnected = log.indexOf(QStringLiteral("串口已自动重新连接：ttyUSB1"));
    ASSERT_GE(reconnected, 0);
    // The search starts at the reconnection line, so an equal line from the first opening does not
    // count; indexOf() gives -1 when there is none, which fails too.
    EXPECT_GT(log.indexOf(QStringLiteral("没有找到设备"), reconnected), reconnected);
    EXPECT_TRUE(dialog->SendTimerActive());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindowReconnectTest, TimedSendingThatWasOffStaysOff) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    UnplugFirst();
    // The second terminal takes the first adapter's identity, since the first one has been hung
    // up.
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", second.Path(), kAdapterA}};
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB0"}});
    ASSERT_TRUE(dialog->PortOpen());
    EXPECT_FALSE(dialog->SendTimerActive());
}

TEST_F(MainWindowReconnectTest, ClosingByHandOrSwitchingOffMeansNoReconnection) {
    OpenWindow();
    Click(MainControl::OpenPortButton);
    Click(MainControl::OpenPortButton); // the user closes: nothing is waited for
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", second.Path(), kAdapterA}};
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB0"}});
    EXPECT_FALSE(dialog->PortOpen());

    // Switched off in the port area's menu, and remembered by the next window.
    auto menu = dialog->Reconnection().CreateMenu();
    ASSERT_TRUE(ReconnectSwitch(*menu)->isChecked());
    ReconnectSwitch(*menu)->setChecked(false);
    dialog.reset();
    // The first terminal was closed by hand but never unplugged, so it can still serve the new
    // window.
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", first.Path(), kAdapterA}};
    OpenWindow();
    menu = dialog->Reconnection().CreateMenu();
    EXPECT_FALSE(ReconnectSwitch(*menu)->isChecked());
    Click(MainControl::OpenPortButton);
    UnplugFirst();
    ports.ports = std::vector<PortEntry>{{"ttyUSB0", second.Path(), kAdapterA}};
    dialog->PortArea().OnPortEvents({{PortEvent::Kind::Arrival, "ttyUSB0"}});
    EXPECT_FALSE(dialog->PortOpen());
    ReconnectSwitch(*menu)->setChecked(true); // leave the setting as the other tests expect
}

} // namespace
} // namespace kelsun
