#include "monitor/TrafficLog.h"

#include "monitor/FakeWallClock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kelsun {
namespace {

using test::FakeWallClock;

constexpr std::string_view kRx = "收←◆ ";
constexpr std::string_view kTx = "发→◇ ";

// What a display does with the log: applies every delta in order.
class ViewMirror {
public:
    void Refresh(TrafficLog& log) {
        LogDelta delta = log.TakeAppended();
        if (delta.reset) {
            shown_.clear();
            ++resets_;
        } else if (!delta.head.empty()) {
            shown_ = delta.head + shown_.substr(delta.dropped);
            ++trims_;
        }
        shown_ += delta.text;
    }
    const std::string& Shown() const { return shown_; }
    int Resets() const { return resets_; }
    int Trims() const { return trims_; }

private:
    std::string shown_;
    int resets_ = 0;
    int trims_ = 0;
};

class TrafficLogTest : public testing::Test {
protected:
    FakeWallClock clock_;
    TrafficLog log_{clock_.AsWallClock()};
};

TEST_F(TrafficLogTest, RecordsHaveTheirExactLayout) {
    const std::array<std::uint8_t, 8> request{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14};
    const std::array<std::uint8_t, 3> replyStart{0xFF, 0x04, 0x02};
    const std::array<std::uint8_t, 4> replyRest{0x00, 0xC2, 0x11, 0x75};

    log_.LogLine("KELSUN");
    clock_.SetUtc(2, 15, 2, 123);
    log_.LogStatus("连接设备成功");
    clock_.SetUtc(2, 15, 3, 4);
    log_.LogTransmit(request);
    clock_.SetUtc(2, 15, 3, 31);
    log_.LogReceiveChunk(replyStart, true);
    clock_.SetUtc(2, 15, 3, 33); // later chunks neither stamp nor break the line
    log_.LogReceiveChunk(replyRest, false);
    log_.Append("...");
    log_.LogLine("OK");

    const std::string expected = std::string("\r\nKELSUN") +                                    //
                                 "\r\n\r\n[10:15:02.123]" + std::string(kRx) + "连接设备成功" + //
                                 "\r\n\r\n[10:15:03.004]" + std::string(kTx) + "FF04000000012414" +
                                 "\r\n[10:15:03.031]" + std::string(kRx) + "FF040200C21175" +
                                 "..." + "\r\nOK";
    EXPECT_EQ(log_.Text(), expected);
}

TEST_F(TrafficLogTest, ClearDuringAReplyLeavesTheRestWithoutStamp) {
    const std::array<std::uint8_t, 2> first{0x01, 0x03};
    const std::array<std::uint8_t, 2> rest{0x02, 0xAB};
    log_.LogReceiveChunk(first, true);
    log_.ClearLog();
    EXPECT_EQ(log_.Text(), "");
    log_.LogReceiveChunk(rest, false);
    EXPECT_EQ(log_.Text(), "02AB");
}

TEST_F(TrafficLogTest, BytesAfterAnotherRecordStandOnTheirOwnLine) {
    // The late half of a reply the transaction gave up on: never glued onto its status line or
    // onto progress dots, though it continues the reply on the line.
    const std::array<std::uint8_t, 2> head{0xC2, 0x19};
    const std::array<std::uint8_t, 2> tail{0x00, 0x4E};
    log_.LogReceiveChunk(head, true);
    clock_.SetUtc(0, 0, 0, 40);
    log_.LogStatus("没有找到设备");
    clock_.SetUtc(0, 0, 0, 45);
    log_.LogReceiveChunk(tail, false);
    log_.Append("...");
    log_.LogReceiveChunk(tail, false);
    log_.LogReceiveChunk(head, false); // nothing between: it continues that record
    EXPECT_EQ(log_.Text(), "\r\n[08:00:00.000]" + std::string(kRx) + "C219" +                 //
                               "\r\n\r\n[08:00:00.040]" + std::string(kRx) + "没有找到设备" + //
                               "\r\n[08:00:00.045]" + std::string(kRx) + "004E" +             //
                               "..." + "\r\n[08:00:00.045]" + std::string(kRx) + "004EC219");
}

TEST_F(TrafficLogTest, TakeAppendedHandsOutOnlyWhatIsNew) {
    EXPECT_FALSE(log_.TakeAppended().reset);

    log_.LogLine("A");
    LogDelta delta = log_.TakeAppended();
    EXPECT_FALSE(delta.reset);
    EXPECT_EQ(delta.text, "\r\nA");

    log_.LogLine("B");
    log_.Append(".");
    delta = log_.TakeAppended();
    EXPECT_FALSE(delta.reset);
    EXPECT_EQ(delta.text, "\r\nB.");

    delta = log_.TakeAppended();
    EXPECT_FALSE(delta.reset);
    EXPECT_EQ(delta.text, "");
}

TEST_F(TrafficLogTest, ABurstIsHandedOutInPiecesThatNeverSplitACharacter) {
    log_.Append("ab连接"); // 2 + 6 bytes
    LogDelta delta = log_.TakeAppended(3);
    EXPECT_EQ(delta.text, "ab连");
    EXPECT_TRUE(delta.more);
    delta = log_.TakeAppended(3);
    EXPECT_EQ(delta.text, "接");
    EXPECT_FALSE(delta.more);
}

TEST_F(TrafficLogTest, ClearTellsTheViewToResetOnce) {
    log_.LogLine("old");
    (void)log_.TakeAppended();

    log_.ClearLog();
    LogDelta delta = log_.TakeAppended();
    EXPECT_TRUE(delta.reset);
    EXPECT_EQ(delta.text, "");

    log_.LogLine("A");
    log_.ClearLog();
    log_.LogLine("new");
    delta = log_.TakeAppended();
    EXPECT_TRUE(delta.reset);
    EXPECT_EQ(delta.text, "\r\nnew");

    log_.LogLine("more");
    delta = log_.TakeAppended();
    EXPECT_FALSE(delta.reset);
    EXPECT_EQ(delta.text, "\r\nmore");
}

// ---- Bounded memory -------------------------------------------------------------------------

constexpr std::size_t kSmallCapacity = 1024;

std::string Numbered(int index) {
    return "line " + std::to_string(index);
}

class BoundedTrafficLogTest : public testing::Test {
protected:
    FakeWallClock clock_;
    TrafficLog log_{clock_.AsWallClock(), kSmallCapacity};
    TrafficLog unbounded_{clock_.AsWallClock()}; // the same records, never trimmed
    ViewMirror view_;

    void LogLineInBoth(const std::string& text) {
        log_.LogLine(text);
        unbounded_.LogLine(text);
    }
};

TEST_F(BoundedTrafficLogTest, DropsWholeOldLinesBelowOneMarker) {
    for (int i = 0; i < 500; ++i) {
        LogLineInBoth(Numbered(i));
        ASSERT_LE(log_.Text().size(), kSmallCapacity);
        ASSERT_LE(log_.MemoryHeld(), kSmallCapacity);
    }
    const std::string text = log_.Text();
    const std::string marker(TrafficLog::kDroppedMarker);
    ASSERT_EQ(text.rfind(marker), 0U) << "the marker stands once, at the top";
    const std::string kept = text.substr(marker.size());
    ASSERT_TRUE(kept.starts_with("\r\nline ")) << "cut at a line break";
    EXPECT_TRUE(unbounded_.Text().ends_with(kept)) << "nothing but the oldest lines is lost";
    EXPECT_TRUE(kept.ends_with("\r\n" + Numbered(499)));
}

TEST_F(BoundedTrafficLogTest, TrimsInBlocksAndTheViewFollows) {
    std::size_t appended = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string line = Numbered(i);
        log_.LogLine(line);
        appended += line.size() + 2;
        view_.Refresh(log_);
        ASSERT_EQ(view_.Shown(), log_.Text());
    }
    // Each trim frees at least a quarter of the capacity, so trims are rare, not per append; the
    // view only drops what the log dropped and is never given the whole text again.
    EXPECT_GT(view_.Trims(), 0);
    EXPECT_LE(static_cast<std::size_t>(view_.Trims()), appended / (kSmallCapacity / 4) + 1);
    EXPECT_EQ(view_.Resets(), 0);
}

TEST_F(BoundedTrafficLogTest, AViewThatMissedTrimsFollowsThemOrStartsAnew) {
    // Refreshed every few records, the view takes several trims at once (a stream cut inside its
    // line, then whole lines); refreshed too rarely, it has lost sight of the cut and starts anew.
    const std::array<std::uint8_t, 8> chunk{1, 2, 3, 4, 5, 6, 7, 8};
    for (const int every : {3, 7, 200}) {
        TrafficLog log{clock_.AsWallClock(), kSmallCapacity};
        ViewMirror view;
        log.LogReceiveChunk(chunk, true);
        for (int i = 0; i < 600; ++i) {
            if (i < 150) {
                log.LogReceiveChunk(chunk, false);
            } else {
                log.LogLine(Numbered(i));
            }
            if (i % every == 0) {
                view.Refresh(log);
                ASSERT_EQ(view.Shown(), log.Text()) << every << " " << i;
            }
        }
        view.Refresh(log);
        EXPECT_EQ(view.Shown(), log.Text()) << every;
        EXPECT_EQ(view.Resets() > 0, every == 200) << every;
    }
}

TEST_F(BoundedTrafficLogTest, AContinuousStreamIsCutInsideItsLineKeepingHexPairs) {
    // An odd capacity puts the wanted cut between the two digits of a byte.
    constexpr std::size_t kOddCapacity = kSmallCapacity + 1;
    TrafficLog log_{clock_.AsWallClock(), kOddCapacity};
    const std::array<std::uint8_t, 3> chunk{0xA1, 0xB2, 0xC3};
    log_.LogReceiveChunk(chunk, true);
    unbounded_.LogReceiveChunk(chunk, true);
    for (int i = 0; i < 1000; ++i) {
        const std::array<std::uint8_t, 3> next{static_cast<std::uint8_t>(i),
                                               static_cast<std::uint8_t>(i >> 8), 0x5A};
        log_.LogReceiveChunk(next, false);
        unbounded_.LogReceiveChunk(next, false);
        ASSERT_LE(log_.MemoryHeld(), kOddCapacity);
    }
    const std::string text = log_.Text();
    const std::string head = std::string(TrafficLog::kDroppedMarker) + "\r\n";
    ASSERT_TRUE(text.starts_with(head));
    const std::string digits = text.substr(head.size());
    EXPECT_EQ(digits.size() % 2, 0U);
    EXPECT_TRUE(unbounded_.Text().ends_with(digits));
    // The kept digits start on a byte boundary of the untrimmed line.
    const std::string line = unbounded_.Text();
    const std::size_t digitsStart = line.find(kRx) + kRx.size();
    EXPECT_EQ((line.size() - digits.size() - digitsStart) % 2, 0U);
}

TEST_F(BoundedTrafficLogTest, ALongTextLineIsNeverCutInsideACharacter) {
    std::string longLine;
    for (int i = 0; i < 200; ++i) {
        longLine += "连接设备"; // 12 bytes of three-byte characters
    }
    log_.LogLine("x");
    // Pieces of 101 bytes end inside characters, so the cuts fall anywhere in the line.
    for (std::size_t at = 0; at < longLine.size(); at += 101) {
        log_.Append(longLine.substr(at, 101));
    }
    const std::string text = log_.Text();
    const std::string head = std::string(TrafficLog::kDroppedMarker) + "\r\n";
    ASSERT_TRUE(text.starts_with(head));
    const auto firstKept = static_cast<unsigned char>(text[head.size()]);
    EXPECT_NE(firstKept & 0xC0, 0x80) << "kept text starts on a UTF-8 lead byte";
    EXPECT_TRUE(longLine.ends_with(text.substr(head.size())));
}

TEST_F(BoundedTrafficLogTest, AnAppendLargerThanTheCapacityIsKeptWhole) {
    LogLineInBoth("old");
    const std::string huge(3 * kSmallCapacity, 'h');
    log_.LogLine(huge);
    EXPECT_EQ(log_.Text(), std::string(TrafficLog::kDroppedMarker) + "\r\n" + huge);
    log_.LogLine("next"); // the next append trims it away again
    EXPECT_LE(log_.Text().size(), kSmallCapacity);
    EXPECT_LE(log_.MemoryHeld(), kSmallCapacity);
    EXPECT_TRUE(log_.Text().ends_with("\r\nnext"));
}

// The bound the header states, at its edge: a record that fits beside the marker keeps the log
// within the capacity; one byte more and the record, kept whole behind the marker, passes it.
TEST_F(BoundedTrafficLogTest, OnlyARecordThatCannotFitBesideTheMarkerPassesTheCapacity) {
    const std::size_t fits = kSmallCapacity - TrafficLog::kDroppedMarker.size();
    for (const std::size_t size : {fits - 1, fits, fits + 1, kSmallCapacity}) {
        TrafficLog log{clock_.AsWallClock(), kSmallCapacity};
        for (int i = 0; i < 100; ++i) {
            log.LogLine(Numbered(i));
        }
        const std::string record(size, 'r');
        log.Append(record);
        EXPECT_EQ(log.Text(), std::string(TrafficLog::kDroppedMarker) + record) << size;
        if (size <= fits) {
            EXPECT_LE(log.MemoryHeld(), kSmallCapacity) << size;
        } else {
            EXPECT_EQ(log.Text().size() - kSmallCapacity, size - fits) << size;
        }
    }
}

TEST_F(BoundedTrafficLogTest, ClearAfterTrimStartsAFreshLogWithoutMarker) {
    for (int i = 0; i < 200; ++i) {
        log_.LogLine(Numbered(i));
    }
    log_.ClearLog();
    EXPECT_EQ(log_.MemoryHeld(), 0U) << "clearing gives the memory back";
    log_.LogLine("fresh");
    EXPECT_EQ(log_.Text(), "\r\nfresh");
}

// ---- Threads --------------------------------------------------------------------------------

TEST(TrafficLogThreads, ReceiveAndGuiThreadsAppendWholeRecords) {
    FakeWallClock clock;
    clock.SetUtc(1, 2, 3, 4);
    TrafficLog log(clock.AsWallClock());
    constexpr int kRecords = 2000;
    const std::array<std::uint8_t, 16> chunk{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    ViewMirror view;

    std::thread receiver([&] {
        for (int i = 0; i < kRecords; ++i) {
            log.LogReceiveChunk(chunk, true);
        }
    });
    for (int i = 0; i < kRecords; ++i) {
        log.LogStatus("status");
        view.Refresh(log);
    }
    receiver.join();
    view.Refresh(log);

    const std::string text = log.Text();
    EXPECT_EQ(view.Shown(), text);
    const std::string rxLine =
        "[09:02:03.004]" + std::string(kRx) + "00112233445566778899AABBCCDDEEFF";
    const std::string statusLine = "[09:02:03.004]" + std::string(kRx) + "status";
    int received = 0;
    int statuses = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ASSERT_EQ(text.compare(start, 2, "\r\n"), 0) << "every record starts a line";
        start += 2;
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line == rxLine) {
            ++received;
        } else if (line == statusLine) {
            ++statuses;
        } else {
            ASSERT_EQ(line, "") << "a record was torn";
        }
        start = end;
    }
    EXPECT_EQ(received, kRecords);
    EXPECT_EQ(statuses, kRecords);
}

} // namespace
} // namespace kelsun

namespace kelsun {
namespace {

// A frame is "whole" at four bytes; the line tells what the log offered: side, size, whether the
// record had ended and how long the request it may answer was.
std::optional<std::string> FourByteFrames(const LoggedFrame& frame) {
    if (frame.bytes.size() < 4 && !frame.ended) {
        return std::nullopt;
    }
    return std::string(frame.transmit ? "T" : "R") + std::to_string(frame.bytes.size()) +
           (frame.ended ? " ended" : "") + " req" + std::to_string(frame.request.size());
}

class AnnotatedLogTest : public testing::Test {
protected:
    // One session of traffic: a request, its reply in two chunks, a late byte of the same reply,
    // a status line, a reply that never becomes whole and the end of its transaction.
    static void Session(TrafficLog& log) {
        const std::array<std::uint8_t, 4> request{0x01, 0x03, 0x00, 0x01};
        const std::array<std::uint8_t, 2> part{0x01, 0x03};
        const std::array<std::uint8_t, 1> one{0xAA};
        log.LogTransmit(request);
        log.LogReceiveChunk(part, true);
        log.LogReceiveChunk(part, false);
        log.LogReceiveChunk(one, false);
        log.LogStatus("OK");
        log.LogReceiveChunk(part, true);
        log.EndReceiveRecord();
        log.Append(".");
    }

    FakeWallClock clock_;
};

TEST_F(AnnotatedLogTest, EachFrameRecordIsFollowedByItsLine) {
    TrafficLog log(clock_.AsWallClock());
    log.SetAnnotator(FourByteFrames);
    Session(log);
    EXPECT_EQ(log.Text(), "\r\n\r\n[08:00:00.000]发→◇ 01030001"
                          "\r\n    T4 ended req4"
                          "\r\n[08:00:00.000]收←◆ 01030103"
                          "\r\n    R4 req4"
                          "\r\nAA"
                          "\r\n    R1 ended req4"
                          "\r\n\r\n[08:00:00.000]收←◆ OK"
                          "\r\n[08:00:00.000]收←◆ 0103"
                          "\r\n    R2 ended req4"
                          ".");
}

TEST_F(AnnotatedLogTest, SwitchedOffTheTextIsExactlyTheUnannotatedOne) {
    TrafficLog plain(clock_.AsWallClock());
    TrafficLog toggled(clock_.AsWallClock());
    toggled.SetAnnotator(FourByteFrames);
    const std::array<std::uint8_t, 2> part{0x01, 0x03};
    toggled.LogReceiveChunk(part, true); // an open record must not leak into the plain text
    toggled.ClearLog();
    toggled.SetAnnotator(nullptr);
    EXPECT_FALSE(toggled.Annotating());
    Session(plain);
    Session(toggled);
    EXPECT_EQ(toggled.Text(), plain.Text());
    EXPECT_EQ(plain.Text().find("    "), std::string::npos);
}

} // namespace
} // namespace kelsun
