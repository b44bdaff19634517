// The window and kelsun-cli send a device the same write-all frames: for one configuration file
// written to two devices alike (打开配置, then 写设备配置, against kelsun-cli write), and for a
// device read and written back unedited, whatever its model and registration mode.
#include "GbkTestText.h"
#include "WindowOverSimulator.h"

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "device/ConfigWriter.h"
#include "models/PageTable.h"
#include "protocol/RegisterTables.h"
#include "serial/PosixSerialPort.h"
#include "view/MainWindowControls.h"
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

using Frames = std::vector<std::vector<std::uint8_t>>;

// Runs the command-line tool inside the test process, so its frames can be compared with those the
// window sends to a simulator of its own.
class CliMatchesWindowTest : public test::WindowOverSimulator {
protected:
    int RunCli(const std::vector<std::string>& words) {
        // The views point into the caller's words, which outlive the call below.
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        std::ostringstream out;
        std::ostringstream err;
        // The tool opens a real serial port object on the simulator's port path, so the frames
        // pass through the same kind of port as outside the tests.
        CliEnvironment environment{out, err, false, std::chrono::system_clock::now,
                                   [] { return std::make_unique<PosixSerialPort>(); }};
        const int status = RunCliArguments(arguments, environment);
        EXPECT_EQ(status, 0) << err.str();
        return status;
    }
    // Removed with its contents when the fixture is destroyed, which takes the saved file along.
    QTemporaryDir folder_;
};

TEST_F(CliMatchesWindowTest, WritingAFileSendsTheWindowsFrames) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    Click(MainControl::ReadConfigButton);
    // A configuration that differs from the factory's in a few fields, saved whole.
    dialog->Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "site-7-gw"_gbk);
    dialog->Page(kPageMqtt).SetText(MqttControl::PasswordEdit, "s3cret"_gbk);
    dialog->Page(kPageNetwork).SetText(NetworkControl::PortEdit, "1883"_gbk);
    const std::string file = folder_.filePath(QStringLiteral("site.ini")).toStdString();
    prompt.answers = {true};
    prompt.files = {QString::fromStdString(file)};
    Press(QKeySequence::Save);

    // The same path answers the open prompt, so the window writes what it loaded back from the
    // file.
    prompt.files = {QString::fromStdString(file)};
    Press(QKeySequence::Open);
    // Forgets the frames of the read before, leaving only those of the write that follows.
    simulator->ClearReceivedFrames();
    Click(MainControl::WriteConfigButton);
    // A write that stopped halfway would leave a shorter list of frames, and comparing that would
    // prove little.
    ASSERT_TRUE(LogText().trimmed().endsWith(QStringLiteral("OK"))) << LogText().toStdString();
    const Frames window = simulator->ReceivedFrames();

    std::string error;
    const std::optional<SimulatorOptions> options = DemoSimulatorOptions("kt320", error);
    // A second device with the demo's own values, not the one just written, so the tool has to
    // bring every difference from the file.
    ASSERT_TRUE(options) << error;
    const std::unique_ptr<DeviceSimulator> other = DeviceSimulator::Start(*options, error);
    ASSERT_NE(other, nullptr) << error;
    RunCli({"write", "--port", other->PortPath(), file});
    const Frames cli = other->ReceivedFrames();

    // Guards the comparison below: with fewer frames than the window sent, its start would lie
    // before the beginning of the list.
    ASSERT_GE(cli.size(), window.size());
    // The tool's whole run is recorded, including what it sends before writing, so only the tail
    // is compared. With 50 window frames and 54 from the tool, for example, the comparison starts
    // at the tool's fifth.
    EXPECT_TRUE(std::equal(window.begin(), window.end(),
                           cli.end() - static_cast<std::ptrdiff_t>(window.size())));
    // Write all really wrote what the file holds, not the device's own values.
    EXPECT_GT(window.size(), 40U);
}

struct ReadThenWriteCase {
    const char* model;
    std::uint8_t registrationSetting; // 0 custom content, 1 the device ID
};

// The setting is widened to int because a std::uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const ReadThenWriteCase& c) {
    return out << c.model << " registration setting " << int{c.registrationSetting};
}

// The device holds `setting` in every port's registration-setting row.
void SetRegistrationSetting(DeviceSimulator& device, std::uint8_t setting) {
    // The setting belongs in the register's high byte, so 1 is stored as 0x0100. Filling every
    // port makes the result independent of the port the model connects on.
    for (const auto& port : PortRegisterTable) {
        device.SetRegister(RegisterSpace::Holding, port[PortRow::NetRegPkgSetting].address,
                           static_cast<std::uint16_t>(setting << 8));
    }
}

class ReadThenWriteTest : public test::WindowOverSimulator,
                          public testing::WithParamInterface<ReadThenWriteCase> {
protected:
    // GetParam() is static and its value is set before the fixture is constructed, so it can be
    // used while the bases are still being initialised.
    ReadThenWriteTest() : WindowOverSimulator(GetParam().model) {}

    // kelsun-cli's pages over their own device: identify, read all, write all back unedited.
    static Frames CliReadThenWrite(DeviceSimulator& device) {
        CliOptions options;
        options.line.sPort = device.PortPath();
        std::ostringstream out;
        std::ostringstream err;
        CliEnvironment environment{out, err, false, std::chrono::system_clock::now,
                                   [] { return std::make_unique<PosixSerialPort>(); }};
        CliRunner runner(options, environment);
        HeadlessDevice& pages = runner.Pages();
        // The order matters: writing needs an identified device, and an unedited write needs the
        // values read first. These are EXPECTs because an ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(runner.OpenPort(), ExitCode::Success) << err.str();
        EXPECT_EQ(runner.Identify(pages), ExitCode::Success) << err.str();
        EXPECT_EQ(runner.ReadAll(pages), ExitCode::Success) << err.str();
        // From here only write frames are recorded, which lets the caller compare the complete
        // lists and not just a tail.
        device.ClearReceivedFrames();
        WriteAll(pages.session);
        EXPECT_EQ(runner.Outcome(pages), ExitCode::Success) << err.str();
        return device.ReceivedFrames();
    }
};

TEST_P(ReadThenWriteTest, AnUneditedReadThenWriteSendsTheWindowsFrames) {
    ASSERT_NE(dialog, nullptr);
    // Has to precede the read, which brings the setting into the window's pages.
    SetRegistrationSetting(*simulator, GetParam().registrationSetting);
    Click(MainControl::OpenPortButton);
    Click(MainControl::ReadConfigButton);
    simulator->ClearReceivedFrames();
    Click(MainControl::WriteConfigButton);
    ASSERT_TRUE(LogText().trimmed().endsWith(QStringLiteral("OK"))) << LogText().toStdString();
    const Frames window = simulator->ReceivedFrames();

    std::string error;
    const std::optional<SimulatorOptions> options = DemoSimulatorOptions(GetParam().model, error);
    ASSERT_TRUE(options) << error;
    const std::unique_ptr<DeviceSimulator> other = DeviceSimulator::Start(*options, error);
    ASSERT_NE(other, nullptr) << error;
    SetRegistrationSetting(*other, GetParam().registrationSetting);

    // Number, order and content of the frames must all agree.
    EXPECT_EQ(CliReadThenWrite(*other), window);
    // In device-ID mode the content shown is the ID, not the stored content: row 7 stays as the
    // device holds it.
    const bool contentWritten = std::any_of(window.begin(), window.end(), [](const auto& frame) {
        // Bytes 2 and 3 of a request are its first register, high byte first. It is looked up
        // among all ports because the content row's address depends on the port.
        const auto reg = static_cast<std::uint16_t>(frame[2] << 8 | frame[3]);
        return std::any_of(
            PortRegisterTable.begin(), PortRegisterTable.end(),
            [reg](const auto& port) { return port[PortRow::NetRegPkgContent].address == reg; });
    });
    // Checked in both directions: setting 0 must write the content and setting 1 must leave it
    // out.
    EXPECT_EQ(contentWritten, GetParam().registrationSetting == 0);
}

// Each model runs in both modes, since the model decides the port and the pages involved and the
// mode decides whether the content is sent.
INSTANTIATE_TEST_SUITE_P(
    EveryModelAndRegistrationMode, ReadThenWriteTest,
    testing::Values(ReadThenWriteCase{"kt320", 0}, ReadThenWriteCase{"kt320", 1},
                    ReadThenWriteCase{"kt310b", 0}, ReadThenWriteCase{"kt310b", 1},
                    ReadThenWriteCase{"kt310c", 0}, ReadThenWriteCase{"kt310c", 1},
                    ReadThenWriteCase{"rv", 0}, ReadThenWriteCase{"rv", 1},
                    ReadThenWriteCase{"rw", 0}, ReadThenWriteCase{"rw", 1}));

} // namespace
} // namespace kelsun
