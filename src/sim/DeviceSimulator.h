#pragma once

#include "sim/DeviceSettings.h"
#include "sim/InjectedFault.h"
#include "sim/SimulatedDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelsun {

class PseudoTerminal;
class TerminalLink;

// How replies travel: each reply starts `latency` after its request was complete (and not before
// the previous reply has left), is cut into `pieces` parts, and every part is released when its
// last byte would have crossed the line at the baud rate the client set, with `piecePause` more
// before each part after the first.
struct ReplyShaping {
    std::chrono::milliseconds latency{0};
    std::size_t pieces = 1;
    std::chrono::milliseconds piecePause{0};
};

// How many received frames the simulator keeps by default: enough for the tests of a whole
// device operation, bounded so that a long run or a flood costs at most this many frames of at
// most 256 bytes.
inline constexpr std::size_t DefaultFrameRecordLimit = 1024;

struct SimulatorOptions {
    DeviceSettings device;
    ReplyShaping shaping;
    InjectedFault fault = InjectedFault::None;
    // The most recent frames kept for ReceivedFrames(); 0 keeps none (the frames are still
    // counted).
    std::size_t frameRecordLimit = DefaultFrameRecordLimit;
    // When not empty, a symbolic link to the terminal is made here for the simulator's lifetime.
    std::string linkPath;
};

// A simulated device on a pseudo-terminal, served by its own thread (poll-driven, stopped through
// an eventfd) until Stop() or destruction. A client opens PortPath() as its serial port and should
// flush its input on opening, as serial clients do: a reply the previous client left unread is
// still in the line.
//
// Frames (at most 256 bytes) are recognised by their length or, failing that, by the Modbus RTU
// gap at the line's baud rate. Every recognised frame is counted and the most recent ones are
// recorded, answered or not, for tests to assert on the wire. Every public member may be called
// from any thread.
class DeviceSimulator {
public:
    // Nothing, with `error` set, when the terminal or the link cannot be made.
    static std::unique_ptr<DeviceSimulator> Start(const SimulatorOptions& options,
                                                  std::string& error);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Ends serving and waits for the thread; idempotent. Replies not yet released are dropped.
    void Stop();

    // The path a client opens (the pseudo-terminal's slave side).
    const std::string& PortPath() const;

    // Spoils the next `replies` replies, or all of them when no count is given; InjectedFault::None
    // ends a fault.
    void SetFault(InjectedFault fault, std::optional<std::size_t> replies = std::nullopt);
    void SetShaping(const ReplyShaping& shaping);

    // The frames received since the start or the last clear, in order: all of them, or the last
    // SimulatorOptions::frameRecordLimit when more came.
    std::vector<std::vector<std::uint8_t>> ReceivedFrames() const;
    // How many frames were received since the start or the last clear, recorded or not.
    std::size_t ReceivedFrameCount() const;
    // Waits until at least `count` frames have been received since the start or the last clear;
    // false when `bound` passed first.
    bool WaitForReceivedFrames(std::size_t count, std::chrono::milliseconds bound) const;
    void ClearReceivedFrames();

    // The device's state, to set up a test or check what a client wrote (see SimulatedDevice).
    std::uint16_t Register(RegisterSpace space, std::uint16_t address) const;
    void SetRegister(RegisterSpace space, std::uint16_t address, std::uint16_t value);
    bool InConfigMode() const;
    void SetConfigMode(bool on);
    std::uint8_t SlaveAddress() const;

    // Empty while the line works; otherwise why the simulator stopped serving.
    std::string TransportError() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        Clock::time_point release;
    };

    DeviceSimulator(const SimulatorOptions& options, std::unique_ptr<PseudoTerminal> terminal,
                    std::unique_ptr<TerminalLink> link, int wakeFd);
    void Serve(const std::stop_token& stop);
    // The bytes to send for a received frame (empty for none), taken under the lock.
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& frame, Clock::time_point now,
                                     ReplyShaping& shaping);
    void Fail(std::string reason);

    std::unique_ptr<PseudoTerminal> terminal_;
    std::unique_ptr<TerminalLink> link_;
    int wakeFd_;
    std::mutex stopMutex_; // Stop() may race with itself and the destructor

    mutable std::mutex mutex_;
    mutable std::condition_variable framesChanged_;
    SimulatedDevice device_;
    ReplyShaping shaping_;
    InjectedFault fault_;
    std::optional<std::size_t> faultRemaining_;
    std::size_t frameRecordLimit_;
    std::deque<std::vector<std::uint8_t>> received_; // at most frameRecordLimit_
    std::size_t receivedCount_ = 0;
    std::string transportError_;

    std::jthread thread_; // last: it starts after everything it uses
};

} // namespace kelsun
