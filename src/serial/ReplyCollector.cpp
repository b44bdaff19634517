/*
 * Gathers received chunks into one reply buffer and counts each request start and each chunk as a
 * change. A transaction takes the count from BeginRequest, sleeps in WaitForChange until it
 * differs, then looks at State and CopyReply. One mutex guards all of this state except the clock.
 */
#include "serial/ReplyCollector.h"

#include <algorithm>

namespace kelsun {

ReplyCollector::ReplyCollector(Clock clock) : clock_(std::move(clock)) {}

std::uint64_t ReplyCollector::BeginRequest() {
    std::uint64_t count = 0;
    {
        std::lock_guard lock(mutex_);
        replyLength_ = 0;
        awaitingReply_ = true;
        requestOpen_ = true;
        count = ++changeCount_;
    }
    changed_.notify_all();
    return count;
}

void ReplyCollector::EndRequest() {
    std::lock_guard lock(mutex_);
    requestOpen_ = false;
}

ChunkOutcome ReplyCollector::OnReceiveChunk(std::span<const std::uint8_t> chunk,
                                            const LogStep& logStep) {
    ChunkOutcome outcome;
    ChangeListener listener;
    {
        std::lock_guard lock(mutex_);
        const TimePoint now = clock_();
        // Chunks at 0, 300 and 601 ms with no request open: the second is appended, the third
        // follows a 301 ms gap and starts a new reply.
        const bool afterGap = !lastChunkTime_ || now - *lastChunkTime_ > kReplyGap;
        if (afterGap && !requestOpen_) {
            replyLength_ = 0;
        }
        // Length zero also covers the first chunk after BeginRequest, however short the gap before
        // it.
        outcome.startsNewReply = replyLength_ == 0;
        // With 1000 bytes held, a 100-byte chunk stores 24; once the buffer is full, it stores 0
        // but still counts as a change.
        outcome.stored = std::min(chunk.size(), kReplyCapacity - replyLength_);
        std::copy_n(chunk.begin(), outcome.stored, replyBuffer_.begin() + replyLength_);
        replyLength_ += outcome.stored;
        lastChunkTime_ = now;
        if (logStep) {
            logStep(chunk, outcome);
        }
        awaitingReply_ = false;
        ++changeCount_;
        // Copied under the lock and called after it, so the listener can call State or CopyReply
        // without deadlock.
        listener = listener_;
    }
    changed_.notify_all();
    if (listener) {
        listener();
    }
    return outcome;
}

ReplyState ReplyCollector::State() const {
    std::lock_guard lock(mutex_);
    return {replyLength_, awaitingReply_, changeCount_};
}

std::size_t ReplyCollector::CopyReply(std::span<std::uint8_t> destination) const {
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(replyLength_, destination.size());
    std::copy_n(replyBuffer_.begin(), count, destination.begin());
    return count;
}

std::uint64_t ReplyCollector::WaitForChange(std::uint64_t lastSeen, TimePoint deadline,
                                            const std::stop_token& stop) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a chunk that came in since `lastSeen` was taken
    // is not missed. An unchanged result means time-out or stop.
    changed_.wait_until(lock, stop, deadline, [&] { return changeCount_ != lastSeen; });
    return changeCount_;
}

void ReplyCollector::SetChangeListener(ChangeListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

} // namespace kelsun
