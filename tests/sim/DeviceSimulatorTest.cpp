/*
 * Runs the device simulator behind a pseudo terminal and talks to it as a serial client would,
 * comparing whole Modbus frames byte for byte. The fixture starts the simulator, then opens a
 * client on its port path, and after the test checks that the transport reported no error. What
 * the client sent is checked a second time through the simulator's own frame record and registers.
 * Two smaller groups test the pieces beneath: reading line settings from the master side, and the
 * symbolic link that names the terminal.
 */
#include "sim/DeviceSimulator.h"

#include "PtyClient.h"
#include "SimFrames.h"
#include "sim/PseudoTerminal.h"
#include "sim/TerminalLineSettings.h"
#include "sim/TerminalLink.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kelsun {
namespace {

using namespace std::chrono_literals;
using sim_test::Bytes;
using sim_test::Frame;
using sim_test::Hex;
using sim_test::PtyClient;
using sim_test::ReadRequest;

const Bytes Identification{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14};
// Frame adds the two CRC bytes, so this reply is 7 bytes long; the request above carries its CRC
// as literals.
const Bytes Kt320Identity = Frame({0xFF, 0x04, 0x02, 0xC2, 30});

class DeviceSimulatorTest : public ::testing::Test {
protected:
    // Also called from tests that need other options: both objects are replaced, the simulator
    // first because the client opens the port path it hands out.
    void Start(SimulatorOptions options = {}) {
        std::string error;
        simulator_ = DeviceSimulator::Start(options, error);
        ASSERT_NE(simulator_, nullptr) << error;
        client_ = std::make_unique<PtyClient>(simulator_->PortPath(), B115200);
        ASSERT_TRUE(client_->Ok());
    }
    void SetUp() override { Start(); }
    void TearDown() override { EXPECT_EQ(simulator_->TransportError(), ""); }

    std::unique_ptr<DeviceSimulator> simulator_;
    std::unique_ptr<PtyClient> client_;
};

TEST_F(DeviceSimulatorTest, AnswersTheIdentificationAndRecordsTheRequest) {
    EXPECT_EQ(Hex(client_->Exchange(Identification, Kt320Identity.size())), Hex(Kt320Identity));
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(1, 5s));
    EXPECT_EQ(simulator_->ReceivedFrames(), std::vector<Bytes>{Identification});
}

TEST_F(DeviceSimulatorTest, WritesAndReadsBackPortRegistersAtItsSlaveAddress) {
    const Bytes enter = sim_test::EnterConfigMode();
    ASSERT_EQ(client_->Exchange(enter, enter.size()), enter);
    EXPECT_TRUE(simulator_->InConfigMode());

    const Bytes ip{10, 0, 0, 7};
    EXPECT_EQ(Hex(client_->Exchange(sim_test::WriteMultiple(1, 0x1010, ip), 8)),
              Hex(Frame({0x01, 0x10, 0x10, 0x10, 0x00, 0x02})));
    // Registers hold the bytes big-endian: 10 and 0 become 0x0A00, and 0 and 7 go to the next one.
    EXPECT_EQ(simulator_->Register(RegisterSpace::Holding, 0x1010), 0x0A00);
    EXPECT_EQ(Hex(client_->Exchange(ReadRequest(1, 3, 0x1010, 2), 9)),
              Hex(Frame({0x01, 0x03, 0x04, 10, 0, 0, 7})));
}

TEST_F(DeviceSimulatorTest, AnswersRequestsSentBackToBackInOrder) {
    const Bytes enter = sim_test::EnterConfigMode();
    const Bytes read = ReadRequest(0xFF, 3, 0x0004, 1);
    Bytes both = enter;
    both.insert(both.end(), read.begin(), read.end());
    // One write with no pause between the frames, so the simulator has to find the end of the
    // first from its bytes.
    ASSERT_TRUE(client_->Send(both));

    Bytes expected = enter;
    const Bytes slaveAddress = Frame({0xFF, 0x03, 0x02, 0x01, 0x00});
    expected.insert(expected.end(), slaveAddress.begin(), slaveAddress.end());
    EXPECT_EQ(Hex(client_->Receive(expected.size())), Hex(expected));
    EXPECT_EQ(simulator_->ReceivedFrames(), (std::vector<Bytes>{enter, read}));
}

TEST_F(DeviceSimulatorTest, RecordsUnanswerableFramesTooAndCanBeCleared) {
    const Bytes unknown{0x01, 0x2B, 0x0E, 0x01, 0x00};
    ASSERT_TRUE(client_->Send(unknown));
    // Waiting here lets the silence close the frame; sent at once, the identification would run
    // into its bytes.
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(1, 5s));
    // Ended by the gap: a request after it is a frame of its own.
    EXPECT_EQ(client_->Exchange(Identification, Kt320Identity.size()), Kt320Identity);
    EXPECT_EQ(simulator_->ReceivedFrames(), (std::vector<Bytes>{unknown, Identification}));

    simulator_->ClearReceivedFrames();
    EXPECT_TRUE(simulator_->ReceivedFrames().empty());
    EXPECT_FALSE(simulator_->WaitForReceivedFrames(1, 1ms));
}

TEST_F(DeviceSimulatorTest, AFloodKeepsOnlyTheMostRecentFramesUpToTheLimit) {
    SimulatorOptions options;
    options.frameRecordLimit = 8;
    Start(options);
    // 40 requests to another slave, back to back in one write: counted, never answered.
    std::vector<Bytes> sent;
    Bytes flood;
    for (std::uint16_t i = 0; i < 40; ++i) {
        sent.push_back(ReadRequest(9, 3, i, 1));
        flood.insert(flood.end(), sent.back().begin(), sent.back().end());
    }
    ASSERT_TRUE(client_->Send(flood));
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(40, 5s));
    // The count runs past the limit while the record drops its oldest entries: of the requests for
    // registers 0 to 39, those for 32 to 39 remain.
    EXPECT_EQ(simulator_->ReceivedFrameCount(), 40U);
    EXPECT_EQ(simulator_->ReceivedFrames(), std::vector<Bytes>(sent.end() - 8, sent.end()));
    EXPECT_TRUE(client_->Receive(1, 50ms).empty());

    simulator_->ClearReceivedFrames();
    EXPECT_EQ(simulator_->ReceivedFrameCount(), 0U);
    EXPECT_EQ(client_->Exchange(Identification, Kt320Identity.size()), Kt320Identity);
    EXPECT_EQ(simulator_->ReceivedFrames(), std::vector<Bytes>{Identification});
}

TEST_F(DeviceSimulatorTest, WithoutARecordFramesAreOnlyCounted) {
    SimulatorOptions options;
    options.frameRecordLimit = 0;
    Start(options);
    EXPECT_EQ(client_->Exchange(Identification, Kt320Identity.size()), Kt320Identity);
    // The wait goes by the count, so it succeeds although nothing is recorded.
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(1, 5s));
    EXPECT_TRUE(simulator_->ReceivedFrames().empty());
}

TEST_F(DeviceSimulatorTest, AnOverlongFrameIsCutAtTheLongestRtuFrameAndNotAnswered) {
    // 7 header bytes, 124 registers as 248 data bytes and the CRC make 257, one more than an RTU
    // frame may have. The first 256 are recorded as one frame and the leftover byte as another.
    Bytes body{0x01, 0x10, 0x10, 0x00, 0x00, 124, 248};
    body.resize(body.size() + 248, 0x11);
    const Bytes overlong = Frame(body); // 257 bytes with a valid CRC
    ASSERT_TRUE(client_->Send(overlong));
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(2, 5s));
    const std::vector<Bytes> frames = simulator_->ReceivedFrames();
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0].size(), 256U);
    EXPECT_EQ(frames[1].size(), 1U);
    EXPECT_TRUE(client_->Receive(1, 100ms).empty());
    EXPECT_EQ(simulator_->Register(RegisterSpace::Holding, 0x1000), 0x0200); // nothing written
}

TEST_F(DeviceSimulatorTest, EachFaultSpoilsOnlyTheRepliesItWasSetFor) {
    for (InjectedFault fault :
         {InjectedFault::Silent, InjectedFault::Exception, InjectedFault::BadCrc,
          InjectedFault::Truncated, InjectedFault::Noise, InjectedFault::NoiseBefore,
          InjectedFault::NoiseAfter, InjectedFault::WrongAddress}) {
        // The count of 1 limits the fault to the next reply. A fault that spread to the second
        // reply would change the tail of the expected bytes.
        simulator_->SetFault(fault, 1);
        // The second request is answered normally, so its reply shows where the first one ended.
        ASSERT_TRUE(client_->Send(Identification));
        ASSERT_TRUE(client_->Send(Identification));
        Bytes expected = ApplyInjectedFault(Kt320Identity, fault);
        expected.insert(expected.end(), Kt320Identity.begin(), Kt320Identity.end());
        EXPECT_EQ(Hex(client_->Receive(expected.size())), Hex(expected))
            << "fault " << static_cast<int>(fault);
    }
}

TEST_F(DeviceSimulatorTest, AFaultWithoutCountLastsUntilItIsEnded) {
    simulator_->SetFault(InjectedFault::WrongAddress);
    const Bytes wrong = ApplyInjectedFault(Kt320Identity, InjectedFault::WrongAddress);
    EXPECT_EQ(client_->Exchange(Identification, wrong.size()), wrong);
    EXPECT_EQ(client_->Exchange(Identification, wrong.size()), wrong);
    simulator_->SetFault(InjectedFault::None);
    EXPECT_EQ(client_->Exchange(Identification, Kt320Identity.size()), Kt320Identity);
}

TEST_F(DeviceSimulatorTest, ChunkedAndDelayedRepliesArriveWhole) {
    // Replies are cut into 3 pieces with pauses, so the client has to gather them up to the
    // requested length; a pause must not be taken as the end.
    simulator_->SetShaping({5ms, 3, 10ms});
    const Bytes enter = sim_test::EnterConfigMode();
    ASSERT_EQ(client_->Exchange(enter, enter.size()), enter);
    const Bytes read = client_->Exchange(ReadRequest(1, 3, 0x117C, 50), 105);
    ASSERT_EQ(read.size(), 105U); // 3 header bytes + 100 data bytes + CRC
    EXPECT_TRUE(EndsWithValidCrc16(read));
}

TEST_F(DeviceSimulatorTest, FactoryResetFallsSilentThenComesBackWithDefaults) {
    SimulatorOptions options;
    options.device.resetSilence = 300ms;
    Start(options);
    const Bytes enter = sim_test::EnterConfigMode();
    ASSERT_EQ(client_->Exchange(enter, enter.size()), enter);
    // A value to lose: 502 is stored before the reset, and the final read must give 0x075B, which
    // is 1883.
    const Bytes port = sim_test::WriteSingle(1, 0x1012, 502);
    ASSERT_EQ(client_->Exchange(port, port.size()), port);
    // The reset is echoed before the silence starts, so this exchange still gets its reply.
    const Bytes reset = sim_test::WriteSingle(0xFF, 0x0001, 0x0000);
    ASSERT_EQ(client_->Exchange(reset, reset.size()), reset);

    // Poll as the utility does; a request in the silent period is never answered late.
    bool back = false;
    // The silence lasts 300 ms and an attempt waits up to 1 s, so when the first request is lost,
    // a later one falls after the silence.
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
        ASSERT_TRUE(client_->Send(Identification));
        back = client_->Receive(Kt320Identity.size(), 1s) == Kt320Identity;
    }
    ASSERT_TRUE(back);
    ASSERT_EQ(client_->Exchange(enter, enter.size()), enter);
    EXPECT_EQ(Hex(client_->Exchange(ReadRequest(1, 3, 0x1012, 1), 7)),
              Hex(Frame({0x01, 0x03, 0x02, 0x07, 0x5B})));
}

TEST(TerminalLineSettingsTest, TheMasterSeesWhatTheClientSetOnTheLine) {
    std::string error;
    const std::unique_ptr<PseudoTerminal> terminal = PseudoTerminal::Open(error);
    ASSERT_NE(terminal, nullptr) << error;
    const LineSettings initial = ReadTerminalLineSettings(terminal->MasterFd());
    EXPECT_EQ(initial.baud, 9600U);
    EXPECT_EQ(initial.bitsPerCharacter, 10U);

    PtyClient client(terminal->SlavePath(), B19200, PARENB | CSTOPB);
    ASSERT_TRUE(client.Ok());
    const LineSettings line = ReadTerminalLineSettings(terminal->MasterFd());
    EXPECT_EQ(line.baud, 19200U);
    // start, 8 data, 2 stop: the pty driver keeps no parity and always 8 data bits
    EXPECT_EQ(line.bitsPerCharacter, 11U);

    // A descriptor that cannot be read gives the 9600 baud default instead of an error.
    EXPECT_EQ(ReadTerminalLineSettings(-1).baud, 9600U);
}

class TerminalLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/kelsun-link-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        path_ = directory_ + "/ttyKelsun";
    }
    void TearDown() override {
        // The link goes first, because a directory can be removed only when empty. A path already
        // gone just makes remove return an error, which is ignored.
        std::remove(path_.c_str());
        std::remove(directory_.c_str());
    }
    bool Exists() const {
        struct stat info {};
        // lstat looks at the link itself, so a link whose target is missing still counts as
        // existing.
        return lstat(path_.c_str(), &info) == 0;
    }

    std::string directory_;
    std::string path_;
};

TEST_F(TerminalLinkTest, LinksForItsLifetimeAndReplacesAnOldLink) {
    std::string error;
    ASSERT_EQ(symlink("/dev/null", path_.c_str()), 0);
    {
        const std::unique_ptr<TerminalLink> link = TerminalLink::Create("/dev/zero", path_, error);
        ASSERT_NE(link, nullptr) << error;
        char target[32] = {};
        // readlink writes no terminating zero; the zeroed array and the byte held back supply it.
        ASSERT_GT(readlink(path_.c_str(), target, sizeof target - 1), 0);
        EXPECT_STREQ(target, "/dev/zero");
    }
    // Leaving the scope destroyed the TerminalLink, and the link went with it.
    EXPECT_FALSE(Exists());
}

TEST_F(TerminalLinkTest, NeverReplacesAFile) {
    std::FILE* file = std::fopen(path_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string error;
    EXPECT_EQ(TerminalLink::Create("/dev/zero", path_, error), nullptr);
    EXPECT_NE(error.find("not a symbolic link"), std::string::npos);
    struct stat info {};
    // lstat again shows the path itself: still a regular file, not a link put in its place.
    ASSERT_EQ(lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

} // namespace
} // namespace kelsun
