#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "serial/PortSession.h"
#include "serial/PosixSerialPort.h"
#include "serial/PseudoTerminal.h"
#include "serial/ReceiveThread.h"

namespace kelsun {
namespace {

using test::PseudoTerminal;
using test::SafetyDeadline;
using Bytes = std::vector<std::uint8_t>;

// Collects what the receive thread delivers and lets the test wait for it.
class Recorder {
public:
    void OnChunk(std::span<const std::uint8_t> chunk) {
        std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
        changed_.notify_all();
    }
    void OnLost(const SerialStatus& status) {
        std::lock_guard lock(mutex_);
        lost_.push_back(status);
        changed_.notify_all();
    }
    Bytes WaitForBytes(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, SafetyDeadline(), [&] { return bytes_.size() >= count; });
        return bytes_;
    }
    std::vector<SerialStatus> WaitForLost() {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, SafetyDeadline(), [&] { return !lost_.empty(); });
        return lost_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Bytes bytes_;
    std::vector<SerialStatus> lost_;
};

class ReceiveThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Valid());
        ASSERT_TRUE(session_.Open(Options()).Ok());
    }
    void TearDown() override {
        session_.Close();
        pty_.CloseMaster();
    }
    ComboBoxOptions Options() const {
        ComboBoxOptions options = DefaultPortSettings();
        options.PortIndex = 0;
        options.sPort = pty_.SlavePath();
        return options;
    }

    PseudoTerminal pty_;
    Recorder recorder_;
    PosixSerialPort port_;
    ReceiveThread thread_{[this](auto chunk) { recorder_.OnChunk(chunk); },
                          [this](const SerialStatus& status) { recorder_.OnLost(status); }};
    PortSession session_{port_, thread_};
};

TEST_F(ReceiveThreadTest, DeliversWhatArrivesInOrder) {
    ASSERT_TRUE(pty_.Send({0x01, 0x03, 0x02}));
    ASSERT_TRUE(pty_.Send({0x00, 0x11, 0x13}));
    ASSERT_TRUE(pty_.Send(Bytes(2000, 0x5A))); // more than one chunk's worth

    Bytes expected{0x01, 0x03, 0x02, 0x00, 0x11, 0x13};
    expected.insert(expected.end(), 2000, 0x5A);
    EXPECT_EQ(recorder_.WaitForBytes(expected.size()), expected);
}

TEST_F(ReceiveThreadTest, ClosingEndsTheWaitOnThePortAndTheThreadServesTheNextOne) {
    ASSERT_TRUE(pty_.Send({0x42}));
    ASSERT_EQ(recorder_.WaitForBytes(1).size(), 1u); // the thread is back in poll() on the port

    session_.Close();
    EXPECT_FALSE(session_.IsOpen());
    // The port's descriptor is really gone: the device side sees the hang-up.
    EXPECT_TRUE(PseudoTerminal::WaitFor(pty_.Master(), POLLHUP, SafetyDeadline()));

    ASSERT_TRUE(session_.Open(Options()).Ok());
    ASSERT_TRUE(pty_.Send({0x43}));
    EXPECT_EQ(recorder_.WaitForBytes(2), (Bytes{0x42, 0x43}));
}

TEST_F(ReceiveThreadTest, ReportsALostDeviceOnce) {
    pty_.CloseMaster();
    const std::vector<SerialStatus> lost = recorder_.WaitForLost();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].Step(), SerialStep::Read);
    EXPECT_TRUE(session_.IsOpen()); // closing is the user's call
}

TEST_F(ReceiveThreadTest, StopsPromptlyWhileWaitingOnAQuietPort) {
    session_.Close(); // the port goes to a thread of the test's own
    ASSERT_TRUE(port_.Open(pty_.SlavePath(), {}).Ok());
    Recorder recorder;
    std::optional<ReceiveThread> thread;
    thread.emplace([&](auto chunk) { recorder.OnChunk(chunk); });
    ASSERT_TRUE(thread->Watch(port_));
    ASSERT_TRUE(pty_.Send({0x01}));
    ASSERT_EQ(recorder.WaitForBytes(1).size(), 1u); // back in poll() on the quiet port

    auto stopped = std::async(std::launch::async, [&] { thread.reset(); });
    EXPECT_EQ(stopped.wait_until(SafetyDeadline()), std::future_status::ready);
    port_.Close();
}

TEST(ReceiveThreadIdle, StopsPromptlyWithNoPort) {
    std::optional<ReceiveThread> thread;
    thread.emplace([](auto) {});
    auto stopped = std::async(std::launch::async, [&] { thread.reset(); });
    EXPECT_EQ(stopped.wait_until(SafetyDeadline()), std::future_status::ready);
}

// A port whose descriptor keeps signalling a hang-up while reads find nothing, as some
// drivers do after an unplug: the thread must give it up rather than poll it in a loop.
class HungUpPort final : public SerialPort {
public:
    HungUpPort() {
        int fds[2] = {-1, -1};
        if (::pipe(fds) == 0) {
            readEnd_ = fds[0];
            ::close(fds[1]); // a pipe without writer reports POLLHUP for ever
        }
    }
    ~HungUpPort() override {
        if (readEnd_ >= 0) {
            ::close(readEnd_);
        }
    }
    SerialStatus Open(const std::string&, const LineSettings&) override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    IoResult InputQueueCount() const override { return {}; }
    SerialStatus Purge(PurgeDirection) override { return {}; }
    IoResult Write(std::span<const std::uint8_t>, std::chrono::milliseconds) override { return {}; }
    IoResult Read(std::span<std::uint8_t>) override {
        ++reads;
        return {};
    }
    PortWait WaitForInput(const WakeupEvent& wakeup) override { return wakeup.WaitWith(readEnd_); }
    int PollDescriptor() const { return readEnd_; }

    std::atomic<int> reads = 0;

private:
    int readEnd_ = -1;
};

TEST(ReceiveThreadHangUp, GivesUpADescriptorThatKeepsSignallingAHangUp) {
    HungUpPort port;
    ASSERT_GE(port.PollDescriptor(), 0);
    Recorder recorder;
    ReceiveThread thread([&](auto chunk) { recorder.OnChunk(chunk); },
                         [&](const SerialStatus& status) { recorder.OnLost(status); });
    ASSERT_TRUE(thread.Watch(port));

    const std::vector<SerialStatus> lost = recorder.WaitForLost();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].SystemError(), EIO);
    thread.Unwatch(); // once this returns the thread sleeps on its wake-up alone
    EXPECT_EQ(port.reads.load(), 1);
}

} // namespace
} // namespace kelsun
