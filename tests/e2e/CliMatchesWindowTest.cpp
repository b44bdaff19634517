// One configuration file written to two devices alike, once through the window (打开配置, then
// 写设备配置) and once by kelsun-cli: the devices receive the same write-all frames.
#include "WindowOverSimulator.h"

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "models/PageTable.h"
#include "serial/PosixSerialPort.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace kelsun {
namespace {

constexpr int kOpenButton = 1012;
constexpr int kReadAllButton = 1140;
constexpr int kWriteAllButton = 1141;

using Frames = std::vector<std::vector<std::uint8_t>>;

class CliMatchesWindowTest : public test::WindowOverSimulator {
protected:
    int RunCli(const std::vector<std::string>& words) {
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        std::ostringstream out;
        std::ostringstream err;
        CliEnvironment environment{out, err, false, std::chrono::system_clock::now,
                                   [] { return std::make_unique<PosixSerialPort>(); }};
        const int status = RunCliArguments(arguments, environment);
        EXPECT_EQ(status, 0) << err.str();
        return status;
    }
    QTemporaryDir folder_;
};

TEST_F(CliMatchesWindowTest, WritingAFileSendsTheWindowsFrames) {
    ASSERT_NE(dialog, nullptr);
    Click(kOpenButton);
    Click(kReadAllButton);
    // A configuration that differs from the factory's in a few fields, saved whole.
    dialog->Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "site-7-gw");
    dialog->Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "s3cret");
    dialog->Page(kPageNetwork).SetText(NetworkControl::PortEdit, "1883");
    const std::string file = folder_.filePath(QStringLiteral("site.ini")).toStdString();
    prompt.answers = {true};
    prompt.files = {QString::fromStdString(file)};
    Press(QKeySequence::Save);

    prompt.files = {QString::fromStdString(file)};
    Press(QKeySequence::Open);
    simulator->ClearReceivedFrames();
    Click(kWriteAllButton);
    ASSERT_TRUE(LogText().trimmed().endsWith(QStringLiteral("OK"))) << LogText().toStdString();
    const Frames window = simulator->ReceivedFrames();

    std::string error;
    const std::optional<SimulatorOptions> options = DemoSimulatorOptions("kt320", error);
    ASSERT_TRUE(options) << error;
    const std::unique_ptr<DeviceSimulator> other = DeviceSimulator::Start(*options, error);
    ASSERT_NE(other, nullptr) << error;
    RunCli({"write", "--port", other->PortPath(), file});
    const Frames cli = other->ReceivedFrames();

    ASSERT_GE(cli.size(), window.size());
    EXPECT_TRUE(std::equal(window.begin(), window.end(),
                           cli.end() - static_cast<std::ptrdiff_t>(window.size())));
    // Write all really wrote what the file holds, not the device's own values.
    EXPECT_GT(window.size(), 40U);
}

} // namespace
} // namespace kelsun
