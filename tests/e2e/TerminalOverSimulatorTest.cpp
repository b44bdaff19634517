// The main window as a serial terminal against the simulated device on a pseudo-terminal.
#include "WindowOverSimulator.h"
#include "view/MainWindowControls.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

class TerminalOverSimulatorTest : public test::WindowOverSimulator {};

TEST_F(TerminalOverSimulatorTest, SendsTheCommandAndShowsTheDevicesReply) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->Control(MainControl::SerialPortList))->currentText(),
              QString::fromStdString(simulator->PortPath()));
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen()) << prompt.messages.join("|").toStdString();
    simulator->ClearReceivedFrames();

    // Broadcast read of the product code, with its description after the colon.
    qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))
        ->setEditText(QStringLiteral("FF 04 0000 0001 2414:产品型号"));
    Click(MainControl::SendButton);

    const auto frames = simulator->ReceivedFrames();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0],
              (std::vector<std::uint8_t>{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14}));
    // The reply is in the log when the send returns: product code 0xC2 (KT320).
    const QString log = LogText();
    const qsizetype sent = log.lastIndexOf(QStringLiteral("发→◇ FF04000000012414"));
    ASSERT_GE(sent, 0);
    EXPECT_TRUE(log.mid(sent).contains(QStringLiteral("收←◆ FF0402C2")));

    Click(MainControl::OpenPortButton);
    EXPECT_FALSE(dialog->PortOpen());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(TerminalOverSimulatorTest, TimedSendingStartsOnlyWithThePortOpen) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))
        ->setEditText(QStringLiteral("FF04000000012414"));
    Click(MainControl::TimedSendBox);
    EXPECT_TRUE(dialog->SendTimerActive());
    EXPECT_EQ(dialog->SendTimerPeriod(), 6000);

    // Closing the port does not stop the timer; its ticks wait for the next open.
    Click(MainControl::OpenPortButton);
    EXPECT_TRUE(dialog->SendTimerActive());
    Click(MainControl::TimedSendBox);
    EXPECT_FALSE(dialog->SendTimerActive());
}

} // namespace
} // namespace kelsun
