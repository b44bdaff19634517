// The tool window's two device tests against the simulated device, through the main window's port.
#include "WindowOverSimulator.h"

#include "app/ToolDialog.h"
#include "app/ToolWindowControls.h"
#include "view/MainWindowControls.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A program folder whose default.ini shows the Tools button; made before the window reads it.
QString ToolsProfileFolder() {
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("default.ini")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Basic]\r\nToolButton=3962\r\n");
    return folder.path();
}

class ToolWindowOverSimulator : public test::WindowOverSimulator {
protected:
    explicit ToolWindowOverSimulator(std::string_view model)
        : WindowOverSimulator(model, ToolsProfileFolder().toStdString()) {}

    // Opens the port and a tool window with `tool` chosen and the inputs typed.
    CToolDialog* OpenTool(int tool, std::array<const char*, 4> inputs) {
        Click(MainControl::OpenPortButton);
        EXPECT_TRUE(dialog->PortOpen()) << prompt.messages.join("|").toStdString();
        simulator->ClearReceivedFrames();
        Click(MainControl::ToolsButton);
        const auto tools = dialog->findChildren<CToolDialog*>();
        EXPECT_EQ(tools.size(), 1);
        if (tools.size() != 1) {
            return nullptr;
        }
        CToolDialog* window = tools.front();
        qobject_cast<QComboBox*>(window->Control(ToolControl::ToolList))->setCurrentIndex(tool);
        for (std::size_t i = 0; i < ToolControl::InputEdits.size(); ++i) {
            QTest::keyClicks(window->Control(ToolControl::InputEdits[i]),
                             QString::fromUtf8(inputs[i]));
        }
        return window;
    }
    static QString Text(const CToolDialog& tool, int id) {
        return qobject_cast<QPlainTextEdit*>(tool.Control(id))->toPlainText();
    }
};

class DnDpReadOverSimulatorTest : public ToolWindowOverSimulator {
protected:
    DnDpReadOverSimulatorTest() : ToolWindowOverSimulator("kt320") {}
};

TEST_F(DnDpReadOverSimulatorTest, FindsTheAddressByBroadcastAndReadsThere) {
    ASSERT_NE(dialog, nullptr);
    // The address sits in the high byte of input register 1.
    simulator->SetRegister(RegisterSpace::Input, 0x0001, 0x0100);
    CToolDialog* tool = OpenTool(5, {"", "", "", ""});
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(tool->Control(ToolControl::RunButton), Qt::LeftButton);

    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("DN-DP设备地址.....01"));
    const auto frames = simulator->ReceivedFrames();
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0], (Bytes{0xFF, 0x04, 0x00, 0x00, 0x00, 0x08, 0xE4, 0x12}));
    EXPECT_EQ(Bytes(frames[1].begin(), frames[1].begin() + 6),
              (Bytes{0x01, 0x04, 0x11, 0x21, 0x00, 0x02}));
    // Both directions of both exchanges are in the log, as for a manual send.
    const QString log = LogText();
    const qsizetype sent = log.lastIndexOf(QStringLiteral("发→◇ FF0400000008E412"));
    ASSERT_GE(sent, 0);
    EXPECT_TRUE(log.mid(sent).contains(QStringLiteral("收←◆ FF0410")));
    EXPECT_TRUE(log.mid(sent).contains(QStringLiteral("发→◇ 010411210002")));
}

class RvRemoteConfigOverSimulatorTest : public ToolWindowOverSimulator {
protected:
    RvRemoteConfigOverSimulatorTest() : ToolWindowOverSimulator("rv") {}
};

TEST_F(RvRemoteConfigOverSimulatorTest, SendsTheFrameAndShowsTheAcknowledgement) {
    ASSERT_NE(dialog, nullptr);
    CToolDialog* tool = OpenTool(6, {"10", "01", "02", ""});
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(tool->Control(ToolControl::RunButton), Qt::LeftButton);

    EXPECT_EQ(Text(*tool, ToolControl::EchoEdit), QStringLiteral("FFEE060110020102F7"));
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QStringLiteral("FFEE04011000FE"));
    EXPECT_EQ(simulator->ReceivedFrames(),
              (std::vector<Bytes>{{0xFF, 0xEE, 0x06, 0x01, 0x10, 0x02, 0x01, 0x02, 0xF7}}));
    const QString log = LogText();
    const qsizetype sent = log.lastIndexOf(QStringLiteral("发→◇ FFEE060110020102F7"));
    ASSERT_GE(sent, 0);
    EXPECT_TRUE(log.mid(sent).contains(QStringLiteral("收←◆ FFEE04011000FE")));

    // Closing the port: the next run is refused in the log and nothing reaches the device.
    Click(MainControl::OpenPortButton);
    simulator->ClearReceivedFrames();
    QTest::mouseClick(tool->Control(ToolControl::RunButton), Qt::LeftButton);
    EXPECT_EQ(Text(*tool, ToolControl::ResultEdit), QString());
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("串口尚未打开，请先打开串口！")));
    EXPECT_EQ(simulator->ReceivedFrameCount(), 0U);
}

} // namespace
} // namespace kelsun
