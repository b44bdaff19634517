/*
 * Feeds byte streams into a framer and checks where it cuts them into requests. A frame whose
 * length follows from its function code and whose CRC fits is taken at once; other bytes wait for
 * a silent gap or for the buffer to reach the longest frame. The tests pass their own time points,
 * so nothing sleeps and a deadline can be checked to the microsecond.
 */
#include "sim/RequestFramer.h"

#include "SimFrames.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using sim_test::Bytes;
using sim_test::Frame;
using std::chrono::microseconds;

// Three and a half characters of 10 bits at 9600 baud, rounded up.
constexpr microseconds Gap{3646};

class RequestFramerTest : public ::testing::Test {
protected:
    // Times are offsets from one start, so differences between them are exact.
    RequestFramer::TimePoint At(int us) const { return start_ + microseconds(us); }
    void Append(const Bytes& bytes, int us) { framer_.Append(bytes, At(us)); }

    RequestFramer framer_;
    RequestFramer::TimePoint start_ = std::chrono::steady_clock::now();
};

TEST(RequestFrameLengthTest, KnowsTheLengthFromTheFunctionAndTheByteCount) {
    // 0 means that the length cannot be told yet or at all.
    EXPECT_EQ(RequestFrameLength(Bytes{0xFF}), 0U);
    EXPECT_EQ(RequestFrameLength(Bytes{0xFF, 0x04}), 8U);
    EXPECT_EQ(RequestFrameLength(Bytes{0x01, 0x03}), 8U);
    EXPECT_EQ(RequestFrameLength(Bytes{0x01, 0x06}), 8U);
    EXPECT_EQ(RequestFrameLength(Bytes{0x01, 0x10, 0x10, 0x00, 0x00, 0x02}), 0U);
    // The seventh byte is the byte count: 7 header bytes, 4 of data and 2 of CRC make 13.
    EXPECT_EQ(RequestFrameLength(Bytes{0x01, 0x10, 0x10, 0x00, 0x00, 0x02, 0x04}), 13U);
    EXPECT_EQ(RequestFrameLength(Bytes{0x01, 0x2B, 0x0E}), 0U); // unknown: the gap decides
}

TEST_F(RequestFramerTest, SplitsRequestsSentBackToBack) {
    const Bytes identification = Frame({0xFF, 0x04, 0x00, 0x00, 0x00, 0x01});
    const Bytes write = sim_test::WriteMultiple(1, 0x1000, {2, 0, 0, 0});
    Bytes stream = identification;
    stream.insert(stream.end(), write.begin(), write.end());
    Append(stream, 0);

    EXPECT_EQ(framer_.TakeCompleteFrame(), identification);
    EXPECT_EQ(framer_.TakeCompleteFrame(), write);
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    // With an empty buffer there is no gap to wait for.
    EXPECT_EQ(framer_.GapDeadline(Gap), std::nullopt);
}

TEST_F(RequestFramerTest, WaitsForTheRestOfAFrameThatArrivesInParts) {
    const Bytes request = sim_test::ReadRequest(1, 3, 0x1000, 2);
    // The function code is already there and announces 8 bytes, so 3 are not enough.
    Append(Bytes(request.begin(), request.begin() + 3), 0);
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    Append(Bytes(request.begin() + 3, request.end()), 1000);
    EXPECT_EQ(framer_.TakeCompleteFrame(), request);
}

TEST_F(RequestFramerTest, EndsAnUnrecognisedFrameAtTheGapMeasuredFromItsLastByte) {
    const Bytes unknown{0x01, 0x2B, 0x0E, 0x01};
    Append(Bytes(unknown.begin(), unknown.begin() + 2), 0);
    Append(Bytes(unknown.begin() + 2, unknown.end()), 2000);
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    // The deadline is 2000 + 3646 = 5646 us; counted from the first bytes it would be 3646 us and
    // could cut a frame still arriving.
    EXPECT_EQ(framer_.GapDeadline(Gap), At(2000) + Gap);
    EXPECT_EQ(framer_.TakeAfterGap(At(2000) + Gap - microseconds(1), Gap), std::nullopt);
    // The deadline itself already counts as the end of the gap.
    EXPECT_EQ(framer_.TakeAfterGap(At(2000) + Gap, Gap), unknown);
    EXPECT_EQ(framer_.GapDeadline(Gap), std::nullopt);
}

TEST_F(RequestFramerTest, AFrameOfTheRightLengthWithABadCrcIsLeftToTheGap) {
    Bytes request = sim_test::ReadRequest(1, 3, 0x1000, 2);
    request.back() ^= 0xFF;
    Append(request, 0);
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    // The bytes come out unchanged, the bad CRC included; judging them is left to the receiver of
    // the frame.
    EXPECT_EQ(framer_.TakeAfterGap(At(0) + Gap, Gap), request);
}

TEST_F(RequestFramerTest, NoiseWithoutAGapIsCutAtTheLongestFrame) {
    const Bytes noise(RequestFramer::MaxFrameLength + 10, 0x00);
    Append(noise, 0);
    // Zero bytes have no known function code, so only the length limit can cut them without a gap.
    const std::optional<Bytes> first = framer_.TakeCompleteFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), RequestFramer::MaxFrameLength);
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    EXPECT_EQ(framer_.TakeAfterGap(At(0) + Gap, Gap), Bytes(10, 0x00));
}

// Modbus RTU frames are at most 256 bytes: a function-16 request whose byte count makes it 257
// bytes, CRC and all, is not taken whole; neither is a run of noise longer than that.
TEST_F(RequestFramerTest, NeverHandsOverAFrameLongerThanTheLongestRtuFrame) {
    // 124 registers are 248 data bytes: 7 + 248 + 2 = 257, one more than the limit.
    Bytes body{0x01, 0x10, 0x10, 0x00, 0x00, 124, 248};
    body.resize(body.size() + 248, 0x11);
    const Bytes overlong = Frame(body);
    ASSERT_EQ(overlong.size(), 257U);
    ASSERT_EQ(RequestFrameLength(overlong), 257U);
    Append(overlong, 0);
    const std::optional<Bytes> first = framer_.TakeCompleteFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, Bytes(overlong.begin(), overlong.begin() + 256));
    EXPECT_EQ(framer_.TakeCompleteFrame(), std::nullopt);
    // The one byte left over is the high byte of the CRC.
    EXPECT_EQ(framer_.TakeAfterGap(At(0) + Gap, Gap), Bytes{overlong.back()});

    // Buffered noise taken only at the gap comes out in pieces of at most 256 bytes.
    Append(Bytes(600, 0x00), 10);
    std::vector<std::size_t> sizes;
    // One elapsed gap releases the whole buffer piece by piece; the loop ends when it is empty.
    while (const std::optional<Bytes> frame = framer_.TakeAfterGap(At(10) + Gap, Gap)) {
        sizes.push_back(frame->size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{256, 256, 88}));
}

} // namespace
} // namespace kelsun
