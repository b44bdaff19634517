#pragma once

// A simulated serial line for transaction tests: a port whose "device" answers each
// written frame with scripted chunks at scripted delays, and a waiter that advances a
// simulated clock to the next event instead of sleeping. Everything runs on the test's
// thread, so every outcome is exact and instant.

#include "link/Waiter.h"
#include "monitor/TrafficLog.h"
#include "serial/ReplyCollector.h"
#include "serial/SerialPort.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace kelsun::testing {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

struct Chunk {
    milliseconds delay; // after the frame was written
    Bytes bytes;
};
// The device: given the frame written, the chunks it answers with (none: silent).
using Responder = std::function<std::vector<Chunk>(const Bytes& frame)>;

class FakeLine {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    FakeLine();

    TimePoint Now() const { return now_; }
    milliseconds Elapsed() const {
        return std::chrono::duration_cast<milliseconds>(now_ - TimePoint{});
    }
    // Advances to `until`, delivering every chunk due by then; stops early after a
    // delivery when `stopAtDelivery` is set.
    void AdvanceTo(TimePoint until, bool stopAtDelivery);

    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // Requests a stop on `source` once the simulated clock reaches `elapsed`.
    void RequestStopAt(milliseconds elapsed, std::stop_source source);
    void SetOpen(bool open) { open_ = open; }
    // Chunks due at once are received while the frame is still being written, as from a device
    // that answers faster than the writer comes back.
    void SetAnswersDuringWrite(bool during) { answersDuringWrite_ = during; }
    const std::vector<Bytes>& Written() const { return written_; }

    SerialPort& Port() { return *port_; }
    Waiter& WaiterForLine() { return *waiter_; }
    ReplyCollector& Collector() { return collector_; }
    TrafficLog& Log() { return log_; }

private:
    class FakePort;
    class FakeWaiter;
    void OnWrite(std::span<const std::uint8_t> frame);
    void Receive(const Bytes& chunk);

    TimePoint now_{};
    bool open_ = true;
    bool answersDuringWrite_ = false;
    Responder responder_;
    std::vector<Bytes> written_;
    std::multimap<TimePoint, Bytes> pending_;
    std::optional<TimePoint> stopAt_;
    std::stop_source stopSource_;
    ReplyCollector collector_;
    TrafficLog log_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<kelsun::Waiter> waiter_;
};

// A frame with its CRC appended.
Bytes WithCrc(Bytes frame);

} // namespace kelsun::testing
