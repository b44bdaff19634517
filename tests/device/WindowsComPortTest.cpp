// Under Wine, against the Linux device simulator that Wine maps to a COM port
// (tests/wine/with-simulator sets KELSUN_TEST_PORT): the Win32 port with the receive thread
// waiting in WaitCommEvent, and connect and read-all as the window runs them.

#include "FakeDeviceView.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "device/ConfigReader.h"
#include "device/DeviceSession.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "device/ProgressSink.h"
#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "serial/ComPortName.h"
#include "serial/ComboBoxOptions.h"
#include "serial/Win32PortEnumerator.h"
#include "serial/Win32SerialPort.h"
#include "view/ListPageControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

namespace kelsun::testing {
namespace {

// Exercises the Win32 serial port at three levels: the fixture stacks a session on an operation, a
// channel and the real port for connect and read-all, while the plain tests drive a bare port or
// the enumerator. Bytes for the fixture's tests go through channel_, which also feeds log_, so a
// test can judge a run by the log's last words. The port named in KELSUN_TEST_PORT has to exist
// before the fixture or the settings test runs; the missing-port and enumeration tests do without
// it.
constexpr auto kSafetyTimeout = std::chrono::seconds(20);

class WindowsComPort : public ::testing::Test {
protected:
    void SetUp() override {
        const char* port = std::getenv("KELSUN_TEST_PORT");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty port name.
        ASSERT_NE(port, nullptr) << "run through tests/wine/with-simulator";
        portName_ = port;
    }

    ComboBoxOptions Options(std::int32_t baudRate) const {
        ComboBoxOptions options = DefaultPortSettings();
        options.sPort = ComPortPath(portName_);
        options.BaudRate = baudRate;
        return options;
    }

    // The order of these members matters: each object is built from ones declared above it, and
    // destruction runs in reverse, so the session and operation go before the channel and port
    // they use.
    std::string portName_;
    TrafficLog log_{std::chrono::system_clock::now};
    BlockingWaiter waiter_;
    Win32SerialPort port_;
    DeviceChannel channel_{port_, log_, waiter_};
    NoProgress progress_;
    Operation operation_{channel_.Link(), log_, waiter_, progress_, {}};
    DeviceState state_;
    FakeDeviceView view_;
    DeviceSession session_{operation_, state_, view_};
};

TEST_F(WindowsComPort, ConnectsAndReadsAllOfAKt320At115200Baud) {
    ASSERT_TRUE(channel_.Open(Options(115200)).Ok());
    view_.Page(kPageJson).SetComboIndex(DeviceJsonControl::IndexList, 0);
    view_.Page(kPageJsonTemplate).SetComboIndex(JsonTemplateControl::IndexList, 0);

    ASSERT_TRUE(ConnectDevice(session_));
    EXPECT_EQ(state_.deviceType, DeviceType::Kt320);
    ReadAll(session_);
    EXPECT_EQ(session_.report.steps, std::vector<FailedStep>{});
    EXPECT_TRUE(log_.Text().ends_with("OK")) << log_.Text();
}

TEST_F(WindowsComPort, ClosesWhileTheReceiveThreadWaitsAndOpensAgain) {
    ASSERT_TRUE(channel_.Open(Options(9600)).Ok());
    // The receive thread now sleeps in WaitCommEvent; only the wake-up event can end that.
    auto closed = std::async(std::launch::async, [&] { channel_.Close(); });
    // Close runs on a second thread so that the wait for it can have a limit: anything but ready
    // within 20 seconds fails the test.
    ASSERT_EQ(closed.wait_for(kSafetyTimeout), std::future_status::ready);
    EXPECT_FALSE(port_.IsOpen());

    // The same port and channel objects are used again, so this also shows that the close left
    // nothing behind that stops a second open; the connect then proves that bytes flow both ways.
    ASSERT_TRUE(channel_.Open(Options(9600)).Ok());
    EXPECT_TRUE(ConnectDevice(session_));
}

TEST(WindowsComPortErrors, AMissingPortShowsCode2AndTheSystemsWords) {
    Win32SerialPort port;
    const SerialStatus status = port.Open(ComPortPath("COM199"), LineSettings{});
    EXPECT_EQ(status.Message(), "2");
    const std::string words = status.SystemErrorText();
    EXPECT_FALSE(words.empty());
    // System message texts usually end in a line break, which would split a log line or message
    // box.
    EXPECT_FALSE(words.ends_with("\n"));
    EXPECT_FALSE(words.starts_with("Windows error")) << words;
}

TEST(WindowsComPortErrors, SettingsOutsideTheListsFailAtSetCommState) {
    Win32SerialPort port;
    const char* name = std::getenv("KELSUN_TEST_PORT");
    ASSERT_NE(name, nullptr);
    LineSettings settings;
    // The port itself exists, so Open gets as far as applying the settings and fails there, with a
    // step name as the message instead of a number.
    settings.dataBits = 9;
    const SerialStatus status = port.Open(ComPortPath(name), settings);
    EXPECT_EQ(status.Message(), "SetCommState() failed");
    EXPECT_FALSE(port.IsOpen()); // closed again, so the next open finds the port free
    EXPECT_TRUE(port.Open(ComPortPath(name), LineSettings{}).Ok());
}

TEST(WindowsPortEnumeration, ListsComPortsUnderTheirDevicePaths) {
    Win32PortEnumerator enumerator;
    const auto ports = enumerator.EnumeratePorts();
    // An empty optional means the enumeration failed; an empty list is a valid result and passes
    // the loop below.
    ASSERT_TRUE(ports.has_value());
    for (const PortEntry& port : *ports) {
        EXPECT_TRUE(port.name.starts_with("COM")) << port.name;
        EXPECT_EQ(port.path, ComPortPath(port.name));
        EXPECT_FALSE(port.description.empty());
    }
}

} // namespace
} // namespace kelsun::testing
