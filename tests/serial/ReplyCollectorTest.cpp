/*
 * Feeds chunks of bytes to a ReplyCollector and checks how they are grouped, cut to size and
 * announced. Chunk moves the hand-set clock and then delivers, Reply copies out the stored bytes,
 * and State shows the length, the waiting flag and the change count. Between BeginRequest and
 * EndRequest a pause does not split a reply. The last test delivers from a second thread and sets
 * no clock by hand.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "serial/ReplyCollector.h"

namespace kelsun {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// The receive thread's clock, moved by hand.
class ReplyCollectorTest : public ::testing::Test {
protected:
    ChunkOutcome Chunk(const Bytes& bytes, milliseconds after = milliseconds(0)) {
        now_ += after;
        return collector_.OnReceiveChunk(bytes);
    }
    Bytes Reply() const {
        // Eight bytes more than the capacity, so a copy beyond it would show in the size.
        // CopyReply runs before resize and returns the count that trims the vector.
        Bytes reply(ReplyCollector::kReplyCapacity + 8);
        reply.resize(collector_.CopyReply(reply));
        return reply;
    }
    static Bytes Run(std::size_t count, std::uint8_t first) {
        Bytes bytes(count);
        std::iota(bytes.begin(), bytes.end(), first);
        return bytes;
    }

    // Declared before the collector, whose clock reads it: members are initialised in this order,
    // so the time is set before the collector exists.
    ReplyCollector::TimePoint now_{std::chrono::hours(1)};
    ReplyCollector collector_{[this] { return now_; }};
};

TEST_F(ReplyCollectorTest, ChunksWithinTheGapFormOneReply) {
    EXPECT_TRUE(Chunk({1, 2, 3}).startsNewReply);
    const ChunkOutcome second = Chunk({4, 5, 6, 7, 8}, milliseconds(2));
    EXPECT_FALSE(second.startsNewReply);
    EXPECT_EQ(second.stored, 5u);
    EXPECT_EQ(collector_.State().replyLength, 8u);
    EXPECT_EQ(Reply(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ReplyCollectorTest, ExactlyTheGapStillJoinsOneMoreStartsANewReply) {
    Chunk({1, 2});
    EXPECT_FALSE(Chunk({3}, milliseconds(300)).startsNewReply);
    EXPECT_EQ(Reply(), (Bytes{1, 2, 3}));

    EXPECT_TRUE(Chunk({9, 8}, milliseconds(301)).startsNewReply);
    EXPECT_EQ(Reply(), (Bytes{9, 8}));
}

TEST_F(ReplyCollectorTest, TheGapIsMeasuredFromTheLatestChunk) {
    Chunk({1});
    // The chunks span 1250 ms in total, but each comes 250 ms after the one before, so all 1 + 5
    // bytes stay in one reply.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Chunk({2}, milliseconds(250)).startsNewReply);
    }
    EXPECT_EQ(collector_.State().replyLength, 6u);
}

TEST_F(ReplyCollectorTest, BufferKeepsTheFirst1024BytesOfALongReply) {
    EXPECT_EQ(Chunk(Run(1024, 0)).stored, 1024u);
    // A full buffer stores nothing more, yet the chunk still counts as part of the running reply.
    const ChunkOutcome extra = Chunk({0xEE}, milliseconds(10));
    EXPECT_EQ(extra.stored, 0u);
    EXPECT_FALSE(extra.startsNewReply);
    EXPECT_EQ(Reply(), Run(1024, 0));
}

TEST_F(ReplyCollectorTest, AChunkThatOverflowsIsStoredAsFarAsItFits) {
    Chunk(Run(1000, 0));
    // 1000 bytes leave room for 24, so 0xA0 to 0xB7 go in and the last 6 are dropped.
    EXPECT_EQ(Chunk(Run(30, 0xA0), milliseconds(1)).stored, 24u);
    const Bytes reply = Reply();
    ASSERT_EQ(reply.size(), 1024u);
    EXPECT_EQ(Bytes(reply.begin() + 1000, reply.end()), Run(24, 0xA0));
}

TEST_F(ReplyCollectorTest, ARequestStartsAFreshReplyEvenWithinTheGap) {
    Chunk({0x55, 0x55}); // stale bytes of an earlier exchange
    collector_.BeginRequest();
    ReplyState state = collector_.State();
    EXPECT_TRUE(state.awaitingReply);
    EXPECT_EQ(state.replyLength, 0u);

    EXPECT_TRUE(Chunk({1, 3}, milliseconds(5)).startsNewReply);
    state = collector_.State();
    EXPECT_FALSE(state.awaitingReply);
    EXPECT_EQ(Reply(), (Bytes{1, 3}));
}

TEST_F(ReplyCollectorTest, ARequestsReplyGoesOnAcrossAnyGapUntilTheRequestEnds) {
    // A radio link pauses longer than 300 ms inside a reply: while the request waits, its
    // reply is not thrown away; once it has ended, the 300 ms rule groups chunks again.
    collector_.BeginRequest();
    EXPECT_TRUE(Chunk({1, 3}, milliseconds(5)).startsNewReply);
    // The first chunk clears awaitingReply, but the request stays open until EndRequest, so 350 ms
    // does not split the reply.
    EXPECT_FALSE(Chunk({4}, milliseconds(350)).startsNewReply);
    EXPECT_EQ(Reply(), (Bytes{1, 3, 4}));

    collector_.EndRequest();
    EXPECT_TRUE(Chunk({9}, milliseconds(301)).startsNewReply);
    EXPECT_EQ(Reply(), (Bytes{9}));
}

TEST_F(ReplyCollectorTest, LogStepSeesTheStoredChunkBeforeWaitersAreTold) {
    std::vector<std::string> events;
    // Installed before BeginRequest, yet one listener event is expected: beginning a request does
    // not call it. It calls State, so the collector has to allow that from inside the listener.
    collector_.SetChangeListener([&] {
        const ReplyState state = collector_.State();
        events.push_back("listener length=" + std::to_string(state.replyLength) +
                         " awaiting=" + std::to_string(state.awaitingReply));
    });
    collector_.BeginRequest();
    collector_.OnReceiveChunk(Bytes{7, 7, 7}, [&](auto chunk, const ChunkOutcome& outcome) {
        events.push_back("log " + std::to_string(chunk.size()) +
                         " new=" + std::to_string(outcome.startsNewReply));
    });
    EXPECT_EQ(events, (std::vector<std::string>{"log 3 new=1", "listener length=3 awaiting=0"}));
}

TEST_F(ReplyCollectorTest, EachChangeCountsOnce) {
    const std::uint64_t begun = collector_.BeginRequest();
    Chunk({1});
    Chunk({2});
    EXPECT_EQ(collector_.State().changeCount, begun + 2);
}

TEST_F(ReplyCollectorTest, WaitForChangeReturnsAtTheDeadlineWhenNothingHappens) {
    const std::uint64_t begun = collector_.BeginRequest();
    EXPECT_EQ(collector_.WaitForChange(begun, std::chrono::steady_clock::now()), begun);
}

TEST(ReplyCollectorThreads, AWaiterWokenByAChunkSeesItsBytes) {
    ReplyCollector collector;
    const std::uint64_t begun = collector.BeginRequest();
    const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};

    // The count was taken before the thread starts, so a chunk that lands before the wait begins
    // is still seen as a change. The jthread joins before the objects it refers to are destroyed.
    std::jthread receiver([&] { collector.OnReceiveChunk(reply); });
    const std::uint64_t seen =
        collector.WaitForChange(begun, std::chrono::steady_clock::now() + std::chrono::seconds(5));

    ASSERT_NE(seen, begun);
    const ReplyState state = collector.State();
    EXPECT_FALSE(state.awaitingReply);
    Bytes copy(16);
    copy.resize(collector.CopyReply(copy));
    EXPECT_EQ(copy, reply);
}

} // namespace
} // namespace kelsun
