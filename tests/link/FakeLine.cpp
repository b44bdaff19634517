/*
 * Runs a serial exchange in simulated time on the calling thread. A frame written through the port
 * is recorded and passed to the responder, whose chunks are queued by due time or received at
 * once. The clock moves only when the waiter, or the test itself, calls AdvanceTo, which feeds due
 * chunks to the collector and log. Port, waiter and collector share the one clock held by
 * FakeLine, so the responder must be set before the write it should answer.
 */
#include "FakeLine.h"

#include "protocol/Crc16.h"

namespace kelsun::testing {

class FakeLine::FakePort final : public SerialPort {
public:
    explicit FakePort(FakeLine& line) : line_(line) {}
    SerialStatus Open(const std::string&, const LineSettings&) override { return {}; }
    void Close() override { line_.open_ = false; }
    bool IsOpen() const override { return line_.open_; }
    IoResult InputQueueCount() const override { return {}; }
    SerialStatus Purge(PurgeDirection) override { return {}; }
    IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) override {
        line_.OnWrite(bytes);
        return {{}, bytes.size()};
    }
    IoResult Read(std::span<std::uint8_t>) override { return {}; }
    PortWait WaitForInput(const WakeupEvent& wakeup) override { return wakeup.Wait(); }

private:
    FakeLine& line_;
};

class FakeLine::FakeWaiter final : public kelsun::Waiter {
public:
    explicit FakeWaiter(FakeLine& line) : line_(line) {}
    TimePoint Now() const override { return line_.now_; }
    std::uint64_t WaitForChange(const ReplyCollector& collector, std::uint64_t lastSeen,
                                TimePoint deadline, const std::stop_token& stop) override {
        // A change the caller has not yet seen, such as a reply received during the write, returns
        // at once without moving the clock.
        if (collector.State().changeCount == lastSeen && !stop.stop_requested()) {
            line_.AdvanceTo(deadline, true);
        }
        return collector.State().changeCount;
    }
    bool Pause(std::chrono::milliseconds duration, const std::stop_token& stop) override {
        if (!stop.stop_requested()) {
            line_.AdvanceTo(line_.now_ + duration, false);
        }
        return !stop.stop_requested();
    }

private:
    FakeLine& line_;
};

// The collector's clock, the port and the waiter all refer back to this object, so it must stay at
// its address.
FakeLine::FakeLine()
    : collector_([this] { return now_; }),
      // A fixed wall clock: every stamp reads [08:00:00.000].
      log_([] { return std::chrono::system_clock::time_point{}; }),
      port_(std::make_unique<FakePort>(*this)), waiter_(std::make_unique<FakeWaiter>(*this)) {}

void FakeLine::RequestStopAt(milliseconds elapsed, std::stop_source source) {
    stopAt_ = TimePoint{} + elapsed;
    stopSource_ = std::move(source);
}

void FakeLine::AdvanceTo(TimePoint until, bool stopAtDelivery) {
    // The technician's Cancel may fall due before the wait would end: the wait ends there.
    const bool stopFirst = stopAt_ && *stopAt_ <= until;
    const TimePoint end = stopFirst ? std::max(now_, *stopAt_) : until;
    while (!pending_.empty() && pending_.begin()->first <= end) {
        auto next = pending_.extract(pending_.begin());
        now_ = std::max(now_, next.key());
        Receive(next.mapped());
        // A stop due later stays armed: with a chunk at 30 ms, a stop at 50 and a deadline of 100,
        // the first call ends at 30, the next at 50.
        if (stopAtDelivery) {
            return;
        }
    }
    now_ = std::max(now_, end);
    if (stopFirst) {
        stopAt_.reset();
        stopSource_.request_stop();
    }
}

void FakeLine::OnWrite(std::span<const std::uint8_t> frame) {
    written_.emplace_back(frame.begin(), frame.end());
    if (!responder_) {
        return;
    }
    for (auto& chunk : responder_(written_.back())) {
        if (answersDuringWrite_ && chunk.delay == milliseconds(0)) {
            Receive(chunk.bytes);
        } else {
            // Equal due times keep insertion order, so chunks with the same delay arrive as the
            // responder listed them.
            pending_.emplace(now_ + chunk.delay, std::move(chunk.bytes));
        }
    }
}

void FakeLine::Receive(const Bytes& chunk) {
    collector_.OnReceiveChunk(chunk, [this](auto bytes, const ChunkOutcome& outcome) {
        log_.LogReceiveChunk(bytes, outcome.startsNewReply);
    });
}

Bytes WithCrc(Bytes frame) {
    const std::uint16_t crc = Crc16(frame);
    // Low byte first: a CRC of 0xCDC5 is appended as C5 CD.
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

} // namespace kelsun::testing
