// The simulated device's terminal goes away under the window: while a device operation runs, and
// behind a link that later leads to a new terminal.
#include "WindowOverSimulator.h"

#include "sim/DeviceSimulator.h"
#include "view/MainWindowControls.h"

#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace kelsun::test {
namespace {

class HangUpOverSimulatorTest : public GuiTest {
protected:
    std::unique_ptr<DeviceSimulator> StartAt(const std::string& link) {
        SimulatorOptions options;
        options.linkPath = link;
        std::string error;
        auto simulator = DeviceSimulator::Start(options, error);
        EXPECT_NE(simulator, nullptr) << error;
        return simulator;
    }
    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText();
    }
    void Click(int id) { QTest::mouseClick(dialog->Control(id), Qt::LeftButton); }

    RecordingPrompt prompt;
    std::unique_ptr<CKelsunDlg> dialog;
};

TEST_F(HangUpOverSimulatorTest, UnplugDuringReadAllEndsItAndComesBackUnderTheSameLink) {
    char folder[] = "/tmp/kelsun-hangup-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/ttyDEV";
    auto simulator = StartAt(link);
    ASSERT_NE(simulator, nullptr);
    LaunchOptions options;
    options.extraPorts = {link};
    dialog = std::make_unique<CKelsunDlg>(Services(prompt), options);
    dialog->show();
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    ASSERT_TRUE(LogText().contains(QStringLiteral("连接设备成功")));

    // The device goes away at the operation's first wait; the operation ends at its next step.
    QTimer::singleShot(0, [&] { simulator.reset(); });
    Click(MainControl::ReadConfigButton); // 读设备配置
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->PortOpen(); }, 5000));
    const QString afterLoss = LogText();
    EXPECT_TRUE(afterLoss.contains(QStringLiteral("收←◆ 连接断开")));
    EXPECT_TRUE(afterLoss.contains(QStringLiteral("读取失败")) ||
                afterLoss.contains(QStringLiteral("串口尚未打开")))
        << afterLoss.right(400).toStdString();
    EXPECT_FALSE(dialog->Commands().Running());
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join("|").toStdString();

    // A new terminal appears behind the same link: reopened and identified.
    simulator = StartAt(link);
    ASSERT_NE(simulator, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->PortOpen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QString log = LogText();
            return log.lastIndexOf(QStringLiteral("连接设备成功")) >
                   log.lastIndexOf(QStringLiteral("串口已自动重新连接"));
        },
        5000));
    dialog.reset();
    simulator.reset();
    rmdir(folder);
}

} // namespace
} // namespace kelsun::test
