// The main window's port session and sending against the simulated device: what reaches the
// wire, what the log shows and what the technician is told.
#include "WindowOverSimulator.h"
#include "serial/HolderProcess.h"
#include "serial/PosixSerialPort.h"
#include "view/MainWindowControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace kelsun {
namespace {

class PortAndSendingOverSimulatorTest : public test::WindowOverSimulator {
protected:
    void SetCommand(const QString& text) {
        qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))->setEditText(text);
    }
    QString ButtonText() {
        return qobject_cast<QPushButton*>(dialog->Control(MainControl::OpenPortButton))->text();
    }
};

TEST_F(PortAndSendingOverSimulatorTest, APortHeldByAnotherProgramDoesNotOpen) {
    ASSERT_NE(dialog, nullptr);
    PosixSerialPort other;
    ASSERT_TRUE(other.Open(simulator->PortPath(), LineSettings{}).Ok());
    const QString closedCaption = ButtonText();

    Click(MainControl::OpenPortButton);

    EXPECT_FALSE(dialog->PortOpen());
    EXPECT_EQ(ButtonText(), closedCaption);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].startsWith(QStringLiteral("16")))
        << prompt.messages[0].toStdString();

    other.Close();
    Click(MainControl::OpenPortButton);
    EXPECT_TRUE(dialog->PortOpen());
}

// A terminal that opened the simulated adapter first, without any lock, would take part of every
// reply: the window refuses the port and says who has it. The simulator serving the line from
// this process (it keeps the slave open too) is no such holder.
TEST_F(PortAndSendingOverSimulatorTest, APortAnotherProgramOpenedFirstIsRefusedNamingIt) {
    ASSERT_NE(dialog, nullptr);
    const int slave = ::open(simulator->PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    test::HolderProcess terminal("picocom", {slave});
    ::close(slave);
    ASSERT_TRUE(terminal.Ready());

    Click(MainControl::OpenPortButton);

    EXPECT_FALSE(dialog->PortOpen());
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0],
              QStringLiteral("16\nDevice or resource busy\n已被 picocom（进程 %1）占用")
                  .arg(terminal.Pid()));

    terminal.Stop();
    Click(MainControl::OpenPortButton);
    EXPECT_TRUE(dialog->PortOpen());
    EXPECT_EQ(prompt.messages.size(), 1);
}

TEST_F(PortAndSendingOverSimulatorTest, AManualSendGoesOutAsEightBytesAndItsReplyOnOneStampedLine) {
    ASSERT_NE(dialog, nullptr);
    simulator->SetConfigMode(true);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    simulator->ClearReceivedFrames();

    SetCommand(QStringLiteral("01 03 00 00 00 0A C5 CD"));
    Click(MainControl::SendButton);

    ASSERT_EQ(simulator->ReceivedFrames(), (std::vector<std::vector<std::uint8_t>>{
                                               {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}}));
    const QString log = LogText();
    const qsizetype sent = log.lastIndexOf(QStringLiteral("发→◇ 01030000000AC5CD"));
    ASSERT_GE(sent, 0) << log.toStdString();
    const QStringList after = log.mid(sent).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(after.size(), 2) << log.toStdString();
    EXPECT_TRUE(after[1].contains(QRegularExpression(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\]收←◆ 01[0-9A-F]+$"))))
        << after[1].toStdString();
}

// Read leniently, an odd last digit was dropped and a non-hex character went out as a made-up
// digit: such a command is refused in the log and nothing reaches the line.
TEST_F(PortAndSendingOverSimulatorTest, ACommandThatIsNoWholeHexBytesIsRefusedInTheLog) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    simulator->ClearReceivedFrames();

    SetCommand(QStringLiteral("01 03 00 00 00 0A C5 C"));
    Click(MainControl::SendButton);
    SetCommand(QStringLiteral("01 03 00 00 00 0A C5 CG"));
    Click(MainControl::SendButton);

    EXPECT_TRUE(simulator->ReceivedFrames().empty());
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("发送内容的十六进制数字个数为奇数：每个字节两位，未发送")));
    EXPECT_TRUE(
        LogText().contains(QStringLiteral("发送内容只能输入十六进制数字0-9、A-F和空格，未发送")));
}

TEST_F(PortAndSendingOverSimulatorTest, TimedSendingRunsAbove100MillisecondsOnly) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    SetCommand(QStringLiteral("FF04000000012414"));
    auto* period = qobject_cast<QLineEdit*>(dialog->Control(MainControl::SendPeriodEdit));
    period->setText(QStringLiteral("101"));
    simulator->ClearReceivedFrames();

    Click(MainControl::TimedSendBox);
    EXPECT_TRUE(dialog->SendTimerActive());
    EXPECT_EQ(dialog->SendTimerPeriod(), 101);
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator->ReceivedFrames().size() >= 2; }, 5000));

    period->setText(QStringLiteral("100"));
    EXPECT_FALSE(dialog->SendTimerActive());
}

} // namespace
} // namespace kelsun
