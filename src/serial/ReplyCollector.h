#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

namespace kelsun {

// What happened to one received chunk.
struct ChunkOutcome {
    bool startsNewReply = false; // the chunk begins a reply (a new receive line in the log)
    std::size_t stored = 0;      // bytes of the chunk kept in the reply buffer
};

// The state a waiting transaction looks at.
struct ReplyState {
    std::size_t replyLength = 0; // ReplyLength: valid bytes in the reply buffer
    bool awaitingReply = false;  // AwaitingReply: a request waits for its first chunk
    std::uint64_t changeCount = 0;
};

// Hands reply bytes over from the receive thread to the thread running a transaction.
//
// Grouping: a chunk taken more than 300 ms after the previous one starts a new reply
// (exactly 300 ms continues it); so does the first chunk after BeginRequest. Until
// EndRequest, the chunks after that first one continue the request's reply whatever the
// gaps between them: adapters and radio links hand a reply over in pieces, and the
// transaction, not the gap, decides when its reply is over. A new reply goes to the
// start of the buffer; a continuing chunk is appended as far as the
// 1024-byte buffer has room, and what does not fit is dropped (only logged), so a long
// reply keeps its first 1024 bytes.
//
// Order: OnReceiveChunk stores the chunk, runs the caller's log step, and only then
// clears AwaitingReply and counts a change, all under one lock; so a waiter that sees
// AwaitingReply cleared (or a new change count) also sees the bytes, and the log holds
// them.
//
// Threads: every call is thread-safe. OnReceiveChunk is meant for the receive thread
// alone; BeginRequest, State, CopyReply and WaitForChange for the transaction's thread.
class ReplyCollector {
public:
    static constexpr std::size_t kReplyCapacity = 1024;
    static constexpr std::chrono::milliseconds kReplyGap{300};

    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using LogStep = std::function<void(std::span<const std::uint8_t>, const ChunkOutcome&)>;
    using ChangeListener = std::function<void()>;

    // `clock` gives the time at which the receive thread took a chunk (steady, so a
    // wall-clock step does not split or join replies).
    explicit ReplyCollector(Clock clock = std::chrono::steady_clock::now);

    // Before a request is written: ReplyLength = 0, AwaitingReply = true. Returns the
    // change count after this change, to pass to WaitForChange.
    std::uint64_t BeginRequest();
    // The transaction is over: the 300 ms rule alone groups chunks again.
    void EndRequest();

    // Called with each chunk read from the port. `logStep`, when given, runs under the
    // collector's lock after the chunk is stored and before AwaitingReply is cleared; it
    // must not call back into the collector. Waiters are woken and the change listener
    // is called after the lock is released.
    ChunkOutcome OnReceiveChunk(std::span<const std::uint8_t> chunk,
                                const LogStep& logStep = nullptr);

    ReplyState State() const;
    // Copies the first min(ReplyLength, destination.size()) reply bytes into
    // `destination` and returns how many were copied.
    std::size_t CopyReply(std::span<std::uint8_t> destination) const;

    // Blocks until the change count differs from `lastSeen`, `deadline` (real steady
    // time, not the injected clock) passes or a stop is requested; returns the change
    // count then.
    std::uint64_t WaitForChange(std::uint64_t lastSeen, TimePoint deadline,
                                const std::stop_token& stop = {}) const;

    // Called on the receive thread after each stored chunk, outside the lock, so that a
    // GUI-side waiter can post itself a wake-up. Set it before the receive thread runs,
    // or while no chunk can arrive; it must not block.
    void SetChangeListener(ChangeListener listener);

private:
    Clock clock_;
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::array<std::uint8_t, kReplyCapacity> replyBuffer_{};
    std::size_t replyLength_ = 0;
    bool awaitingReply_ = false;
    bool requestOpen_ = false; // between BeginRequest and EndRequest
    std::optional<TimePoint> lastChunkTime_;
    std::uint64_t changeCount_ = 0;
    ChangeListener listener_;
};

} // namespace kelsun
