// Reads terminal attributes back through termios2, so <termios.h> must stay out of here.
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "serial/HolderProcess.h"
#include "serial/PortHolders.h"
#include "serial/PosixSerialPort.h"
#include "serial/PseudoTerminal.h"

namespace kelsun {
namespace {

using test::HolderProcess;
using test::PseudoTerminal;
using test::SafetyDeadline;

// A descriptor on the slave side of `pty`, opened the way a terminal program opens a port it
// does not lock: no flock, no TIOCEXCL.
int OpenSlaveWithoutLock(const PseudoTerminal& pty) {
    return ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

class PosixSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty_.Valid()); }
    void TearDown() override {
        port_.Close();
        pty_.CloseMaster();
    }

    SerialStatus Open(const LineSettings& settings = {}) {
        return port_.Open(pty_.SlavePath(), settings);
    }
    void WaitForInput() {
        ASSERT_TRUE(PseudoTerminal::WaitFor(port_.PollDescriptor(), POLLIN, SafetyDeadline()));
    }
    termios2 Attributes() {
        termios2 t{};
        EXPECT_EQ(ioctl(port_.PollDescriptor(), TCGETS2, &t), 0);
        return t;
    }

    PseudoTerminal pty_;
    PosixSerialPort port_;
};

struct LineCase {
    LineSettings settings;
    bool twoStopBits;
    bool parityOdd; // PARODD
    bool markSpace; // CMSPAR
};

class LineSettingsTest : public PosixSerialPortTest,
                         public ::testing::WithParamInterface<LineCase> {};

// A pseudo-terminal forces 8 data bits and clears PARENB whatever is asked, so the
// character size and the parity-enable bit cannot be read back here; the rate, the stop
// bits and the parity kind can.
TEST_P(LineSettingsTest, AppliesSettingsInRawMode) {
    const LineCase& c = GetParam();
    ASSERT_TRUE(Open(c.settings).Ok());

    const termios2 t = Attributes();
    EXPECT_EQ(t.c_ospeed, c.settings.baudRate);
    EXPECT_EQ(t.c_ispeed, c.settings.baudRate);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parityOdd);
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.markSpace);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_NE(t.c_cflag & (CLOCAL | CREAD), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineSettingsTest,
    ::testing::Values(LineCase{{9600, 8, StopBits::One, Parity::None}, false, false, false},
                      LineCase{{110, 7, StopBits::Two, Parity::Odd}, true, true, false},
                      LineCase{{56000, 8, StopBits::One, Parity::Even}, false, false, false},
                      LineCase{{250000, 5, StopBits::OneAndHalf, Parity::Mark}, true, true, true},
                      LineCase{{2000000, 6, StopBits::One, Parity::Space}, false, false, true},
                      LineCase{{123457, 8, StopBits::One, Parity::None}, false, false, false}));

TEST_F(PosixSerialPortTest, PassesEveryByteValueUnchangedBothWays) {
    ASSERT_TRUE(Open().Ok());
    // Bytes a cooked terminal would eat or translate: XON/XOFF, CR/LF, interrupt, erase.
    const std::vector<std::uint8_t> frame{0x11, 0x13, 0x0D, 0x0A, 0x03, 0x7F, 0x00, 0xFF, 0x04};

    ASSERT_TRUE(pty_.Send(frame));
    WaitForInput();
    std::vector<std::uint8_t> received(64);
    const IoResult read = port_.Read(received);
    ASSERT_TRUE(read.status.Ok());
    received.resize(read.count);
    EXPECT_EQ(received, frame);

    const IoResult written = port_.Write(frame);
    EXPECT_TRUE(written.status.Ok());
    EXPECT_EQ(written.count, frame.size());
    EXPECT_EQ(pty_.Receive(frame.size()), frame);
}

TEST_F(PosixSerialPortTest, CountsAndPurgesTheInputQueue) {
    ASSERT_TRUE(Open().Ok());
    EXPECT_EQ(port_.InputQueueCount().count, 0u);

    ASSERT_TRUE(pty_.Send({1, 2, 3, 4, 5}));
    WaitForInput();
    const IoResult queued = port_.InputQueueCount();
    EXPECT_TRUE(queued.status.Ok());
    EXPECT_EQ(queued.count, 5u);

    EXPECT_TRUE(port_.Purge(PurgeDirection::Receive).Ok());
    EXPECT_EQ(port_.InputQueueCount().count, 0u);
    std::vector<std::uint8_t> buffer(8);
    const IoResult read = port_.Read(buffer);
    EXPECT_TRUE(read.status.Ok());
    EXPECT_EQ(read.count, 0u);
}

TEST_F(PosixSerialPortTest, OpenDiscardsWhatArrivedBefore) {
    ASSERT_TRUE(Open().Ok());
    port_.Close();
    ASSERT_TRUE(pty_.Send({0xAA, 0xBB})); // the terminal buffers it while nobody reads
    ASSERT_TRUE(Open().Ok());
    EXPECT_EQ(port_.InputQueueCount().count, 0u);
}

TEST_F(PosixSerialPortTest, WriteGivesUpAtItsTimeLimitWhenTheLineIsStuck) {
    ASSERT_TRUE(Open().Ok());
    // Nobody reads the master side: the terminal's buffers fill and the write cannot end.
    const std::vector<std::uint8_t> flood(1 << 20, 0x55);
    const IoResult result = port_.Write(flood, std::chrono::milliseconds(50));
    EXPECT_EQ(result.status.Step(), SerialStep::Write);
    EXPECT_EQ(result.status.SystemError(), ETIMEDOUT);
    EXPECT_LT(result.count, flood.size());
    EXPECT_EQ(result.status.Message(), "write() failed");
}

TEST_F(PosixSerialPortTest, PortHeldByAnotherOpenRefusesASecondOne) {
    ASSERT_TRUE(Open().Ok());
    PosixSerialPort second;
    const SerialStatus status = second.Open(pty_.SlavePath(), {});
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(status.Step(), SerialStep::Open);
    EXPECT_EQ(status.SystemError(), EBUSY);
    EXPECT_EQ(status.Message(), std::to_string(EBUSY));
    EXPECT_EQ(status.SystemErrorText(), "Device or resource busy");

    // The holder is unaffected, and once it lets go the port is free.
    ASSERT_TRUE(pty_.Send({0x42}));
    WaitForInput();
    EXPECT_EQ(port_.InputQueueCount().count, 1u);
    port_.Close();
    EXPECT_TRUE(second.Open(pty_.SlavePath(), {}).Ok());
}

// A terminal program that opened the port first is seen although it took no lock: the open is
// refused naming it, while the simulator-like process serving the master side (and keeping a
// slave descriptor of its own) is the line's other end and refuses nothing.
TEST_F(PosixSerialPortTest, AProgramThatOpenedThePortFirstRefusesTheOpenAndIsNamed) {
    const int simulatorSlave = OpenSlaveWithoutLock(pty_);
    ASSERT_GE(simulatorSlave, 0);
    HolderProcess simulator("kelsun-devsim", {pty_.Master(), simulatorSlave});
    ASSERT_TRUE(simulator.Ready());
    ::close(simulatorSlave);
    pty_.CloseMaster(); // from here on only the simulator-like process serves the line

    const int terminalSlave = OpenSlaveWithoutLock(pty_);
    ASSERT_GE(terminalSlave, 0);
    HolderProcess terminal("holder-term", {terminalSlave});
    ASSERT_TRUE(terminal.Ready());
    ::close(terminalSlave);

    const SerialStatus status = Open();
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(status.Step(), SerialStep::Open);
    EXPECT_EQ(status.SystemError(), EBUSY);
    EXPECT_EQ(status.Message(), std::to_string(EBUSY));
    EXPECT_EQ(status.SystemErrorText(), "Device or resource busy");
    EXPECT_EQ(status.HolderProgram(), "holder-term");
    EXPECT_EQ(status.HolderPid(), terminal.Pid());
    EXPECT_EQ(status.HolderText(),
              "已被 holder-term（进程 " + std::to_string(terminal.Pid()) + "）占用");

    terminal.Stop();
    EXPECT_TRUE(Open().Ok()) << status.Message();
}

TEST_F(PosixSerialPortTest, OtherHoldersAreEveryProcessWithTheSlaveOpenButNotItsMasterSide) {
    const int slave = OpenSlaveWithoutLock(pty_);
    ASSERT_GE(slave, 0);
    HolderProcess first("holder-one", {slave});
    HolderProcess second("holder-two", {slave});
    HolderProcess server("pty-server", {pty_.Master(), slave});
    HolderProcess masterOnly("socat-like", {pty_.Master()});
    ::close(slave);
    ASSERT_TRUE(first.Ready() && second.Ready() && server.Ready() && masterOnly.Ready());

    const std::vector<PortHolder> holders = OtherPortHolders(pty_.SlavePath());
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].pid, std::min(first.Pid(), second.Pid()));
    EXPECT_EQ(holders[1].pid, std::max(first.Pid(), second.Pid()));
    EXPECT_EQ(holders[first.Pid() < second.Pid() ? 0 : 1].program, "holder-one");
    EXPECT_EQ(holders[first.Pid() < second.Pid() ? 1 : 0].program, "holder-two");

    // This process's own descriptors never count (a second open within it meets the lock).
    first.Stop();
    second.Stop();
    ASSERT_TRUE(Open().Ok());
    EXPECT_TRUE(OtherPortHolders(pty_.SlavePath()).empty());
}

TEST_F(PosixSerialPortTest, APathThatIsNoTerminalHasNoHolders) {
    EXPECT_TRUE(OtherPortHolders("/dev/kelsun-no-such-port").empty());
    EXPECT_TRUE(OtherPortHolders("/tmp").empty());
    // Held open by many, but no port: the open fails at TIOCEXCL as before.
    EXPECT_TRUE(OtherPortHolders("/dev/null").empty());
}

TEST_F(PosixSerialPortTest, ReportsTheLostDeviceAsAReadFailure) {
    ASSERT_TRUE(Open().Ok());
    pty_.CloseMaster();
    std::vector<std::uint8_t> buffer(8);
    const IoResult read = port_.Read(buffer);
    EXPECT_EQ(read.status.Step(), SerialStep::Read);
    EXPECT_EQ(read.status.SystemError(), EIO);
}

struct OpenFailureCase {
    std::string path;
    LineSettings settings;
    SerialStep step;
    int error;
    std::string message;
};

class OpenFailureTest : public PosixSerialPortTest,
                        public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureTest, FailsAtTheStepWithItsMessageAndStaysClosed) {
    const OpenFailureCase& c = GetParam();
    const SerialStatus status = port_.Open(c.path.empty() ? pty_.SlavePath() : c.path, c.settings);
    EXPECT_EQ(status.Step(), c.step);
    EXPECT_EQ(status.SystemError(), c.error);
    EXPECT_EQ(status.Message(), c.message);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.PollDescriptor(), -1);
}

// An empty path stands for the pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"/dev/kelsun-no-such-port", {}, SerialStep::Open, ENOENT, "2"},
        OpenFailureCase{"/dev/null", {}, SerialStep::Exclusive, ENOTTY, "ioctl(TIOCEXCL) failed"},
        OpenFailureCase{"",
                        {9600, 4, StopBits::One, Parity::None},
                        SerialStep::SetLineSettings,
                        EINVAL,
                        "ioctl(TCSETS2) failed"},
        OpenFailureCase{"",
                        {9600, 9, StopBits::One, Parity::None},
                        SerialStep::SetLineSettings,
                        EINVAL,
                        "ioctl(TCSETS2) failed"},
        OpenFailureCase{"",
                        {0, 8, StopBits::One, Parity::None},
                        SerialStep::SetLineSettings,
                        EINVAL,
                        "ioctl(TCSETS2) failed"},
        OpenFailureCase{"",
                        {9600, 8, static_cast<StopBits>(3), Parity::None},
                        SerialStep::SetLineSettings,
                        EINVAL,
                        "ioctl(TCSETS2) failed"},
        OpenFailureCase{"",
                        {9600, 8, StopBits::One, static_cast<Parity>(5)},
                        SerialStep::SetLineSettings,
                        EINVAL,
                        "ioctl(TCSETS2) failed"}));

} // namespace
} // namespace kelsun
