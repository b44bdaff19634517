/*
 * Checks the arithmetic that turns byte counts and line settings into microseconds: how long bytes
 * take to cross, how long a silence ends a frame, and when the pieces of a split reply are
 * released. The release times are checked against the transmit time, so the first test is the base
 * for the later ones.
 */
#include "sim/LineTiming.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using std::chrono::microseconds;

// The line settings are the baud rate, then the bits per character with start, parity and stop
// bits counted in.
struct TransmitCase {
    std::size_t bytes;
    LineSettings line;
    microseconds expected;
};

TEST(LineTimingTest, TransmitTimeIsBytesTimesBitsPerCharacterOverBaudRoundedUp) {
    const TransmitCase cases[] = {
        {8, {9600, 10}, microseconds(8334)},    // 80 bits: 8333.3 us
        {9, {19200, 11}, microseconds(5157)},   // 8E1, 99 bits: 5156.25 us
        {1, {115200, 10}, microseconds(87)},    // 86.8 us
        {96, {9600, 10}, microseconds(100000)}, // exact: 960 bits
        {0, {9600, 10}, microseconds(0)},
        {8, {0, 10}, microseconds(8334)}, // no baud rate on the line: 9600
    };
    for (const TransmitCase& c : cases) {
        EXPECT_EQ(TransmitTime(c.bytes, c.line), c.expected)
            << c.bytes << " bytes at " << c.line.baud << " baud";
    }
}

TEST(LineTimingTest, FrameGapIsThreeAndAHalfCharactersUpTo19200BaudThenFixed) {
    EXPECT_EQ(FrameGap({9600, 10}), microseconds(3646));  // 35 bits: 3645.8 us
    EXPECT_EQ(FrameGap({2400, 11}), microseconds(16042)); // 38.5 bits: 16041.7 us
    EXPECT_EQ(FrameGap({19200, 10}), microseconds(1823));
    // Three and a half characters would take only 912 us here; above 19200 baud the gap stays at
    // 1750 us whatever the character size.
    EXPECT_EQ(FrameGap({38400, 10}), microseconds(1750));
    EXPECT_EQ(FrameGap({115200, 11}), microseconds(1750));
}

TEST(LineTimingTest, PiecesSplitEvenlyAndLeaveWhenTheirLastByteHasCrossed) {
    const LineSettings line{9600, 10};
    const std::vector<ReplyPiece> plan = PlanReplyPieces(10, 3, line, microseconds(1000));
    // The plan is indexed below, so a wrong size must end the test here.
    ASSERT_EQ(plan.size(), 3U);
    EXPECT_EQ(plan[0].offset, 0U);
    EXPECT_EQ(plan[0].length, 4U);
    EXPECT_EQ(plan[1].offset, 4U);
    EXPECT_EQ(plan[1].length, 3U);
    EXPECT_EQ(plan[2].offset, 7U);
    EXPECT_EQ(plan[2].length, 3U);
    EXPECT_EQ(plan[0].release, TransmitTime(4, line));
    // A release counts all bytes up to the end of the piece plus one pause for each piece before
    // it: 70 bits take 7292 us, and with one pause of 1000 us that makes 8292 us.
    EXPECT_EQ(plan[1].release, TransmitTime(7, line) + microseconds(1000));
    EXPECT_EQ(plan[2].release, TransmitTime(10, line) + microseconds(2000));
}

TEST(LineTimingTest, PieceCountIsKeptBetweenOneAndTheReplyLength) {
    const LineSettings line{9600, 10};
    const std::vector<ReplyPiece> whole = PlanReplyPieces(7, 0, line, microseconds(0));
    ASSERT_EQ(whole.size(), 1U);
    EXPECT_EQ(whole[0].length, 7U);
    EXPECT_EQ(whole[0].release, TransmitTime(7, line));

    // Ten pieces of three bytes would leave some empty, so the count drops to three pieces of one
    // byte.
    const std::vector<ReplyPiece> bytewise = PlanReplyPieces(3, 10, line, microseconds(0));
    ASSERT_EQ(bytewise.size(), 3U);
    EXPECT_EQ(bytewise[2].offset, 2U);
    EXPECT_EQ(bytewise[2].length, 1U);

    EXPECT_TRUE(PlanReplyPieces(0, 2, line, microseconds(0)).empty());
}

} // namespace
} // namespace kelsun
