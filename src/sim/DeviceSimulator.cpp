/*
 * Runs a simulated Modbus device on the master side of a pseudo-terminal from one background
 * thread. Bytes read there go into a framer, finished frames go through Answer(), and each reply
 * is cut into pieces that wait in a queue until their release times. The thread sleeps in ppoll
 * until bytes, a stop request or the next deadline arrives. The device, shaping, fault and frame
 * record are shared with the public members under mutex_, while the framer, queue and line
 * settings are local to Serve() and need no lock. A transport failure ends the thread and leaves
 * its reason in TransportError().
 */
#include "sim/DeviceSimulator.h"

#include "sim/LineTiming.h"
#include "sim/PseudoTerminal.h"
#include "sim/RequestFramer.h"
#include "sim/TerminalLineSettings.h"
#include "sim/TerminalLink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kelsun {

namespace {

// One read takes what the line has, in at most this many bytes.
constexpr std::size_t ReadChunk = 1024;

// Converts an absolute deadline to the relative timeout ppoll takes. A deadline already past is
// clamped to zero, because ppoll rejects a negative timeout; 1.5 s left becomes 1 s and
// 500,000,000 ns.
timespec Remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

} // namespace

std::unique_ptr<DeviceSimulator> DeviceSimulator::Start(const SimulatorOptions& options,
                                                        std::string& error) {
    std::unique_ptr<PseudoTerminal> terminal = PseudoTerminal::Open(error);
    if (!terminal) {
        return nullptr;
    }
    std::unique_ptr<TerminalLink> link;
    if (!options.linkPath.empty()) {
        link = TerminalLink::Create(terminal->SlavePath(), options.linkPath, error);
        if (!link) {
            return nullptr;
        }
    }
    // Made last, so the failures above have no raw descriptor to close. From here the simulator
    // owns it and closes it in the destructor. Non-blocking mode keeps the draining read in
    // Serve() from ever hanging.
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        error = std::string("eventfd: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<DeviceSimulator>(
        new DeviceSimulator(options, std::move(terminal), std::move(link), wakeFd));
}

// The thread starts inside the initializer list. Members are initialized in declaration order, so
// thread_ must stay the last one declared or Serve() could use members that do not exist yet.
DeviceSimulator::DeviceSimulator(const SimulatorOptions& options,
                                 std::unique_ptr<PseudoTerminal> terminal,
                                 std::unique_ptr<TerminalLink> link, int wakeFd)
    : terminal_(std::move(terminal)), link_(std::move(link)), wakeFd_(wakeFd),
      device_(options.device), shaping_(options.shaping), fault_(options.fault),
      frameRecordLimit_(options.frameRecordLimit),
      thread_([this](const std::stop_token& stop) { Serve(stop); }) {}

// The thread must be joined before the descriptor is closed, or it could poll a closed or reused
// number.
DeviceSimulator::~DeviceSimulator() {
    Stop();
    close(wakeFd_);
}

void DeviceSimulator::Stop() {
    // Held through the join, so a second concurrent caller returns only once the thread has ended
    // and then finds it no longer joinable. Serve() never takes this mutex, so the join cannot
    // deadlock on it.
    std::lock_guard lock(stopMutex_);
    if (!thread_.joinable()) {
        return;
    }
    // The request has to precede the wake-up write. In the other order the thread could drain the
    // counter, see no stop request and go back to sleep with nothing left to wake it.
    thread_.request_stop();
    const std::uint64_t one = 1;
    // The eventfd counter cannot overflow from one write per stop, so the write always lands.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
}

void DeviceSimulator::Serve(const std::stop_token& stop) {
    const int master = terminal_->MasterFd();
    RequestFramer framer;
    std::deque<Outgoing> outgoing;
    Clock::time_point lineFreeAt{};
    LineSettings line = ReadTerminalLineSettings(master);
    std::array<std::uint8_t, ReadChunk> chunk{};

    // Queues the reply to one frame instead of writing it, so latency and pauses never block
    // reading.
    const auto handleFrame = [&](const std::vector<std::uint8_t>& frame, Clock::time_point now) {
        ReplyShaping shaping;
        const std::vector<std::uint8_t> reply = Answer(frame, now, shaping);
        if (reply.empty()) {
            return;
        }
        line = ReadTerminalLineSettings(master);
        // A reply waits for both its latency and the end of the previous one: with 50 ms latency
        // and a line busy for another 80 ms, it starts after 80 ms. This also keeps the queue in
        // release order when the latency is lowered between replies, so looking at the front is
        // enough.
        const Clock::time_point start = std::max(now + shaping.latency, lineFreeAt);
        for (const ReplyPiece& piece :
             PlanReplyPieces(reply.size(), shaping.pieces, line, shaping.piecePause)) {
            const auto first = reply.begin() + static_cast<std::ptrdiff_t>(piece.offset);
            outgoing.push_back({std::vector<std::uint8_t>(
                                    first, first + static_cast<std::ptrdiff_t>(piece.length)),
                                start + piece.release});
            lineFreeAt = start + piece.release;
        }
    };

    while (!stop.stop_requested()) {
        // The sleep ends at the earlier of two deadlines: the gap that would end a partial frame,
        // and the release of the first queued piece. With neither pending, ppoll gets a null
        // timeout and waits for a descriptor.
        std::optional<Clock::time_point> wake = framer.GapDeadline(FrameGap(line));
        if (!outgoing.empty()) {
            wake = std::min(wake.value_or(outgoing.front().release), outgoing.front().release);
        }
        const timespec timeout = wake ? Remaining(*wake) : timespec{};
        std::array<pollfd, 2> fds{{{master, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
        // After EINTR both revents are still zero, so the pass skips the reads, does whatever is
        // due and polls again.
        if (ppoll(fds.data(), fds.size(), wake ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR) {
            Fail(std::string("poll: ") + std::strerror(errno));
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = read(wakeFd_, &count, sizeof count);
            continue; // the stop request is checked at the top
        }
        // Input is tested before the hang-up flags, so bytes that arrived ahead of a hang-up are
        // still read.
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t got = read(master, chunk.data(), chunk.size());
            if (got < 0 && errno != EAGAIN && errno != EINTR) {
                Fail(std::string("read: ") + std::strerror(errno));
                return;
            }
            if (got > 0) {
                // The client may have changed the baud rate since the last read, and the frame gap
                // below depends on it.
                line = ReadTerminalLineSettings(master);
                framer.Append(std::span(chunk.data(), static_cast<std::size_t>(got)), Clock::now());
            }
        } else if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            Fail("the terminal hung up");
            return;
        }

        const Clock::time_point now = Clock::now();
        // Frames recognisable by length are taken first; only what remains is judged by the
        // silence after it.
        while (std::optional<std::vector<std::uint8_t>> frame = framer.TakeCompleteFrame()) {
            handleFrame(*frame, now);
        }
        while (std::optional<std::vector<std::uint8_t>> frame =
                   framer.TakeAfterGap(now, FrameGap(line))) {
            handleFrame(*frame, now);
        }
        // The clock is read afresh for each piece, so one that fell due during this pass goes out
        // without another poll.
        while (!outgoing.empty() && outgoing.front().release <= Clock::now()) {
            const std::vector<std::uint8_t>& bytes = outgoing.front().bytes;
            // A client that reads nothing for kilobytes loses what does not fit, like on a wire.
            [[maybe_unused]] const ssize_t sent = write(master, bytes.data(), bytes.size());
            outgoing.pop_front();
        }
    }
}

std::vector<std::uint8_t> DeviceSimulator::Answer(const std::vector<std::uint8_t>& frame,
                                                  Clock::time_point now, ReplyShaping& shaping) {
    std::lock_guard lock(mutex_);
    ++receivedCount_;
    if (frameRecordLimit_ > 0) {
        // At the limit the oldest frame makes room for the new one, while receivedCount_ keeps
        // growing.
        if (received_.size() == frameRecordLimit_) {
            received_.pop_front();
        }
        received_.push_back(frame);
    }
    // Notified with the lock held, so a waiter resumes only after the device has handled this
    // frame and sees its effects.
    framesChanged_.notify_all();
    shaping = shaping_;
    std::optional<std::vector<std::uint8_t>> reply = device_.Handle(frame, now);
    // A frame the device does not answer uses up none of the counted faults.
    if (!reply) {
        return {};
    }
    // Copied before the countdown, so the last counted reply is still spoiled: with 1 remaining,
    // the count reaches 0 and fault_ is cleared, yet this reply gets the old fault.
    const InjectedFault fault = fault_;
    if (faultRemaining_ && --*faultRemaining_ == 0) {
        fault_ = InjectedFault::None;
        faultRemaining_.reset();
    }
    return ApplyInjectedFault(std::move(*reply), fault);
}

void DeviceSimulator::Fail(std::string reason) {
    std::lock_guard lock(mutex_);
    transportError_ = std::move(reason);
}

const std::string& DeviceSimulator::PortPath() const {
    return terminal_->SlavePath();
}

// A count of 0 means no fault at all. Without a count faultRemaining_ stays empty, so Answer()
// never counts down and the fault lasts until replaced.
void DeviceSimulator::SetFault(InjectedFault fault, std::optional<std::size_t> replies) {
    std::lock_guard lock(mutex_);
    const bool counted = fault != InjectedFault::None && replies && *replies > 0;
    fault_ = replies && *replies == 0 ? InjectedFault::None : fault;
    faultRemaining_ = counted ? replies : std::nullopt;
}

void DeviceSimulator::SetShaping(const ReplyShaping& shaping) {
    std::lock_guard lock(mutex_);
    shaping_ = shaping;
}

std::vector<std::vector<std::uint8_t>> DeviceSimulator::ReceivedFrames() const {
    std::lock_guard lock(mutex_);
    return {received_.begin(), received_.end()};
}

std::size_t DeviceSimulator::ReceivedFrameCount() const {
    std::lock_guard lock(mutex_);
    return receivedCount_;
}

bool DeviceSimulator::WaitForReceivedFrames(std::size_t count,
                                            std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so Answer() can go on counting. It returns at once when enough
    // frames are already there.
    return framesChanged_.wait_for(lock, bound, [&] { return receivedCount_ >= count; });
}

void DeviceSimulator::ClearReceivedFrames() {
    std::lock_guard lock(mutex_);
    received_.clear();
    receivedCount_ = 0;
}

std::uint16_t DeviceSimulator::Register(RegisterSpace space, std::uint16_t address) const {
    // Answer() handles a whole frame under this same lock, so a request that writes several
    // registers is never seen half done.
    std::lock_guard lock(mutex_);
    return device_.Register(space, address);
}

void DeviceSimulator::SetRegister(RegisterSpace space, std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    device_.SetRegister(space, address, value);
}

bool DeviceSimulator::InConfigMode() const {
    std::lock_guard lock(mutex_);
    return device_.InConfigMode();
}

void DeviceSimulator::SetConfigMode(bool on) {
    std::lock_guard lock(mutex_);
    device_.SetConfigMode(on);
}

std::uint8_t DeviceSimulator::SlaveAddress() const {
    std::lock_guard lock(mutex_);
    return device_.SlaveAddress();
}

std::string DeviceSimulator::TransportError() const {
    std::lock_guard lock(mutex_);
    return transportError_;
}

} // namespace kelsun
