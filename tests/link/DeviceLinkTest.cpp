/*
 * Runs DeviceLink against a FakeLine, which plays back prepared chunks at set delays and keeps the
 * frames written, the time elapsed and the log text. A test sets the answer first, since the
 * request draws on it, then makes a read or write and compares the result with those three
 * records. Reads of a register end once the frame is whole, while raw frames wait for the line to
 * go quiet. Elapsed time and log add up within one line, so tests that need exact totals for
 * several cases build a new line for each.
 */
#include "FakeLine.h"

#include "common/HexText.h"
#include "link/DeviceLink.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"

#include <gtest/gtest.h>

namespace kelsun::testing {
namespace {

// The log's time stays the same however long the line has run, so whole log texts can be compared.
const std::string kStamp = "[08:00:00.000]";
// A sent frame opens a new block after a blank line; its reply follows directly on the next line.
const std::string kTx = "\r\n\r\n" + kStamp + "发→◇ ";
const std::string kRx = "\r\n" + kStamp + "收←◆ ";
// A status message uses the receive mark but stands after a blank line. It therefore ends with
// kRx, and a search for kRx finds status messages too.
const std::string kStatus = "\r\n\r\n" + kStamp + "收←◆ ";

const DeviceTarget kPort1{PortIndex::DevicePort1, 1};

// The read of port 1, row 0 from slave 1.
const Bytes kReadRow0{0x01, 0x03, 0x10, 0x00, 0x00, 0x02, 0xC0, 0xCB};

// A read reply from `address` carrying `count` data bytes 0, 1, 2, ...
Bytes ReadReply(std::uint8_t count, std::uint8_t address = 1) {
    // The finished frame is count + 5 bytes long: address, function 3, byte count, data and two of
    // CRC. ReadReply(4) gives 9 bytes, ReadReply(60) gives 65.
    Bytes reply{address, 3, count};
    for (std::uint8_t i = 0; i < count; ++i) {
        reply.push_back(i);
    }
    return WithCrc(reply);
}

std::string Hex(const Bytes& bytes) {
    return BytesToHexText(bytes);
}

// `reply` cut into `pieces` chunks, the first after `first`, the others `apart` each.
std::vector<Chunk> InPieces(const Bytes& reply, std::size_t pieces, milliseconds first,
                            milliseconds apart) {
    std::vector<Chunk> chunks;
    // Rounded up, so no bytes are left over: 65 bytes in 2 pieces are cut 33 and 32. Rounding can
    // also give fewer chunks than asked for: 9 bytes in 4 pieces come as three of 3. `pieces` must
    // not be 0.
    const std::size_t size = (reply.size() + pieces - 1) / pieces;
    for (std::size_t at = 0; at < reply.size(); at += size) {
        const auto end = std::min(reply.size(), at + size);
        // A delay counts from the request, not from the chunk before: with first 3 and apart 12,
        // the third chunk is due at 27 ms.
        chunks.push_back(
            {first + apart * static_cast<int>(chunks.size()),
             Bytes(reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(end))});
    }
    return chunks;
}

class DeviceLinkTest : public ::testing::Test {
protected:
    DeviceLinkTest() : link_(line_.Port(), line_.Collector(), line_.Log(), line_.WaiterForLine()) {}

    // The device answers every frame with `chunks`.
    void Answer(std::vector<Chunk> chunks) {
        // The chunks are captured by value because the responder runs after Answer has returned.
        line_.SetResponder([chunks](const Bytes&) { return chunks; });
    }

    // Must stay above link_: members are built in this order and destroyed in reverse, and the
    // link is constructed from parts of the line.
    FakeLine line_;
    DeviceLink link_;
};

TEST_F(DeviceLinkTest, ReadEndsAsSoonAsTheReplyIsWholeAndLogsBothDirections) {
    Answer({{milliseconds(5), ReadReply(4)}});

    // This row spans two registers, so four data bytes make the reply whole.
    const LinkResult result = link_.ReadRegister(kPort1, PortRow::SerialParameters);

    EXPECT_EQ(result.error, LinkError::None);
    EXPECT_EQ(result.reply.size(), 9U);
    EXPECT_EQ(line_.Written(), std::vector<Bytes>{kReadRow0});
    EXPECT_EQ(Bytes(result.data.begin(), result.data.end()), (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(line_.Elapsed(), milliseconds(5)) << "no settle sleep once the frame is whole";
    EXPECT_EQ(line_.Log().Text(), kTx +
                                      "01031000000"
                                      "2C0CB" +
                                      kRx + Hex(ReadReply(4)));
}

TEST_F(DeviceLinkTest, SilentDeviceGivesNothingAfterTheNoReplyBoundAndSettleTime) {
    // With no byte at all the wait runs its full length: the bound for the first byte and then
    // this row's settle time of 110 ms.
    EXPECT_EQ(link_.ReadRegister(kPort1, PortRow::ClientId).error, LinkError::NoReply);
    EXPECT_EQ(line_.Elapsed(), DeviceLink::kFirstByteBound + milliseconds(110));

    // The clock already holds the read above, so the write is timed by difference.
    const auto before = line_.Elapsed();
    EXPECT_EQ(link_.WriteRegister(kPort1, PortRow::WorkMode, Bytes{2, 0}).error,
              LinkError::NoReply);
    // A write settles for its own fixed time instead of the row's.
    EXPECT_EQ(line_.Elapsed() - before, DeviceLink::kFirstByteBound + DeviceLink::kWriteSettle);
    EXPECT_EQ(line_.Written().back(), (Bytes{0x01, 0x06, 0x10, 0x02, 0x02, 0x00, 0x2D, 0xAA}));
}

TEST_F(DeviceLinkTest, ChunksOfOneReplyAreJoinedOnOneLogLine) {
    // A 60-byte MQTT text in two chunks 30 ms apart.
    const Bytes reply = ReadReply(60);
    // 33 bytes arrive at 8 ms and the other 32 at 38 ms.
    Answer(InPieces(reply, 2, milliseconds(8), milliseconds(30)));

    const LinkResult result = link_.ReadRegister(kPort1, PortRow::ClientId);
    EXPECT_EQ(result.reply.size(), 65U);
    EXPECT_EQ(result.data.size(), 60U);
    // Takes everything from the first receive mark to the end, so a second receive record would
    // make the comparison fail.
    EXPECT_EQ(line_.Log().Text().substr(line_.Log().Text().find(kRx)), kRx + Hex(reply));
}

TEST_F(DeviceLinkTest, SlowReplyIsCollectedWhileBytesKeepComing) {
    // 50 registers at 4800 baud: 105 bytes take about 240 ms on the wire, far past the
    // row's 110 ms settle time; the reply trickles in as 21 chunks 12 ms apart.
    link_.SetBaudRate(4800);
    const Bytes reply = ReadReply(100);
    Answer(InPieces(reply, 21, milliseconds(3), milliseconds(12)));

    EXPECT_EQ(link_.ReadRegister(kPort1, PortRow::PublishTopic).reply.size(), 105U);
    // 105 bytes in 21 chunks are 5 bytes each, the last due at 243 ms. The read ends at that
    // moment, so arriving bytes extend the wait but add no settle time after the last one.
    EXPECT_EQ(line_.Elapsed(), milliseconds(3 + 20 * 12));
}

TEST_F(DeviceLinkTest, AReplyInPiecesIsAssembledWhateverThePausesBetweenThem) {
    // Adapters' latency timers and radio links hand a reply over in bursts; as long as the bytes
    // so far can become the answer, the reply timeout (no-reply bound + settle time) decides.
    const Bytes reply = ReadReply(4);
    const std::vector<milliseconds> pauses[] = {
        {milliseconds(30)},
        {milliseconds(100)},
        {milliseconds(250)},
        {milliseconds(30), milliseconds(100), milliseconds(250)},
    };
    for (const auto& apart : pauses) {
        // A new line for each set of pauses, so elapsed time and log start from nothing.
        FakeLine line;
        DeviceLink link(line.Port(), line.Collector(), line.Log(), line.WaiterForLine());
        std::vector<Chunk> chunks;
        milliseconds at(5);
        // The division drops the remainder, which the last chunk takes: 9 bytes go as 4 and 5 with
        // one pause, and as 2, 2, 2 and 3 with three.
        const std::size_t size = reply.size() / (apart.size() + 1);
        for (std::size_t i = 0; i <= apart.size(); ++i) {
            const auto from = reply.begin() + static_cast<long>(i * size);
            chunks.push_back({at, Bytes(from, i == apart.size() ? reply.end() : from + size)});
            // `at` is a running sum: the last set gives 5, 35, 135 and 385 ms. Nothing is added
            // after the last chunk, where apart[i] would be out of range.
            at += i < apart.size() ? apart[i] : milliseconds(0);
        }
        line.SetResponder([&chunks](const Bytes&) { return chunks; });

        const LinkResult result = link.ReadRegister(kPort1, PortRow::SerialParameters);
        EXPECT_EQ(result.error, LinkError::None) << apart.back().count();
        EXPECT_EQ(result.reply.size(), reply.size()) << apart.back().count();
        EXPECT_EQ(line.Elapsed(), chunks.back().delay) << "ends as soon as it is whole";
        EXPECT_EQ(line.Log().Text(), kTx + Hex(kReadRow0) + kRx + Hex(reply));
    }
}

TEST_F(DeviceLinkTest, BytesAfterTheReplyTimeoutAreTheirOwnRecordAndSpoilNoLaterRead) {
    // The second half comes within the 300 ms that group chunks, but after the transaction gave
    // up and said so: it stands on its own line, and the next read is not disturbed by it.
    const Bytes reply = ReadReply(4);
    const Bytes head(reply.begin(), reply.begin() + 4);
    const Bytes tail(reply.begin() + 4, reply.end());
    const milliseconds timeout =
        DeviceLink::kFirstByteBound + PortReplyWait(PortRow::SerialParameters);
    // The head holds the byte count but no whole frame, so the link goes on waiting until the
    // timeout; the tail comes 50 ms after that.
    Answer({{milliseconds(250), head}, {timeout + milliseconds(50), tail}});

    const LinkResult late = link_.ReadRegister(kPort1, PortRow::SerialParameters);
    EXPECT_EQ(late.error, LinkError::Invalid);
    EXPECT_EQ(line_.Elapsed(), timeout);
    // Lets time pass with no transaction running, so the tail arrives on an idle line.
    line_.WaiterForLine().Pause(milliseconds(100), {});
    EXPECT_EQ(line_.Log().Text(), kTx + Hex(kReadRow0) + kRx + Hex(head) + kStatus +
                                      "应答不完整，已丢弃" + kRx + Hex(tail));

    Answer({{milliseconds(5), reply}});
    // The five stray bytes must be gone by now; put in front of the new reply they would make it
    // no valid frame.
    EXPECT_TRUE(link_.ReadRegister(kPort1, PortRow::SerialParameters).Ok());
}

TEST_F(DeviceLinkTest, ARequestIsLoggedBeforeAnAnswerThatComesAtOnce) {
    // The reply is there before the write has returned, so the request has to be logged before it
    // is written or the two records would change places.
    line_.SetAnswersDuringWrite(true);
    Answer({{milliseconds(0), ReadReply(4)}});

    EXPECT_TRUE(link_.ReadRegister(kPort1, PortRow::SerialParameters).Ok());
    EXPECT_EQ(line_.Log().Text(), kTx + Hex(kReadRow0) + kRx + Hex(ReadReply(4)));
}

TEST_F(DeviceLinkTest, BroadcastRequestsAreAnsweredFromTheBroadcastAddress) {
    // One register is asked for, so the answer holds two data bytes and is 7 bytes long with its
    // CRC.
    Answer({{milliseconds(4), WithCrc({0xFF, 0x04, 0x02, 0xC2, 0x11})}});

    const LinkResult result = link_.ReadBroadcast(BroadcastRow::Identification);
    EXPECT_EQ(result.reply.size(), 7U);
    EXPECT_EQ(line_.Written(),
              (std::vector<Bytes>{{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14}}));
    EXPECT_EQ(Bytes(result.data.begin(), result.data.end()), (Bytes{0xC2, 0x11}));
}

TEST_F(DeviceLinkTest, RepliesThatAreNoValidAnswerGiveNothingAndSayWhy) {
    Bytes badCrc = ReadReply(4);
    // One flipped bit in the last CRC byte; address, function and length stay right, so only the
    // checksum can give it away.
    badCrc.back() ^= 0x01;
    Bytes truncated = ReadReply(4);
    truncated.resize(6);
    // Each reply is wrong in one respect. Those from another device, with another function or with
    // 2 data bytes instead of 4 carry a correct CRC, so the checksum alone would let them pass. In
    // the exception reply, 0x83 is function 3 with its top bit set, and the byte after it is the
    // code.
    const struct {
        const char* name;
        Bytes reply;
        LinkError error;
        ReplyFault fault;
        std::uint8_t exceptionCode;
        std::string_view status;
    } cases[] = {
        {"exception", WithCrc({0x01, 0x83, 0x02}), LinkError::Exception, ReplyFault::None, 2,
         "设备拒绝了请求，异常码 2"},
        {"corrupt CRC", badCrc, LinkError::Invalid, ReplyFault::BadCrc, 0,
         "应答校验错误（CRC），已丢弃"},
        {"another device", ReadReply(4, 7), LinkError::Invalid, ReplyFault::WrongAddress, 0,
         "应答来自其他地址的设备，已丢弃"},
        {"another function", WithCrc({0x01, 0x04, 0x02, 0x00, 0x00}), LinkError::Invalid,
         ReplyFault::WrongFunction, 0, "应答功能码不符，已丢弃"},
        {"wrong byte count", ReadReply(2), LinkError::Invalid, ReplyFault::ByteCountMismatch, 0,
         "应答字节数不符，已丢弃"},
        {"cut short", truncated, LinkError::Invalid, ReplyFault::Truncated, 0,
         "应答不完整，已丢弃"},
    };
    for (const auto& c : cases) {
        FakeLine line;
        DeviceLink link(line.Port(), line.Collector(), line.Log(), line.WaiterForLine());
        line.SetResponder([&c](const Bytes&) {
            return std::vector<Chunk>{{milliseconds(5), c.reply}};
        });

        const LinkResult result = link.ReadRegister(kPort1, PortRow::SerialParameters);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.fault, c.fault) << c.name;
        EXPECT_EQ(result.exceptionCode, c.exceptionCode) << c.name;
        // A caller gets no data from a failed read, even where the bytes received contain some.
        EXPECT_TRUE(result.data.empty()) << c.name;
        const std::string log = line.Log().Text();
        // Compares only the end of the log, since the request and the received bytes stand before
        // the status.
        EXPECT_EQ(log.substr(log.size() - c.status.size() - kStatus.size()),
                  kStatus + std::string(c.status))
            << c.name;
    }
}

TEST_F(DeviceLinkTest, RawFramesTakeWhateverComesBackUntilTheLineIsQuiet) {
    const Bytes exception = WithCrc({0x01, 0x83, 0x02});
    Answer({{milliseconds(5), exception}});

    // A raw frame has no row to check its reply against, so the exception comes back as plain
    // bytes and no status is logged. The link cannot tell when the answer is whole either, which
    // is why the settle time runs after the last byte.
    EXPECT_EQ(link_.SendAndWait(kReadRow0, DeviceLink::kRawFrameSettle).reply.size(), 5U);
    EXPECT_EQ(line_.Elapsed(), milliseconds(5) + DeviceLink::kRawFrameSettle);
    EXPECT_EQ(line_.Log().Text(), kTx + Hex(kReadRow0) + kRx + Hex(exception));
}

// The refusals are a write of no bytes, three bytes for a two-byte register, the row number one
// past the last, a broadcast row that cannot be written and port index 3. Each is caught before
// anything is sent or logged.
TEST_F(DeviceLinkTest, RefusedFramesAreNeverSent) {
    EXPECT_EQ(link_.WriteRegister(kPort1, PortRow::WorkMode, Bytes{}).error,
              LinkError::FrameRefused);
    EXPECT_EQ(link_.WriteRegister(kPort1, PortRow::WorkMode, Bytes{1, 2, 3}).error,
              LinkError::FrameRefused);
    EXPECT_EQ(link_.ReadRegister(kPort1, PortRowCount).error, LinkError::FrameRefused);
    EXPECT_EQ(link_.WriteBroadcast(BroadcastRow::Identification, Bytes{0, 0}).error,
              LinkError::FrameRefused);
    EXPECT_EQ(link_.ReadRegister({3, 1}, PortRow::WorkMode).error, LinkError::FrameRefused);
    EXPECT_TRUE(line_.Written().empty());
    EXPECT_EQ(line_.Log().Text(), "");
}

TEST_F(DeviceLinkTest, NoiseAfterAWholeFrameIsNotPartOfTheReply) {
    Bytes reply = ReadReply(4);
    // Two more bytes in the same chunk make 11; the frame's own byte count ends the reply at 9.
    reply.insert(reply.end(), {0x00, 0x55});
    Answer({{milliseconds(5), reply}});

    const LinkResult result = link_.ReadRegister(kPort1, PortRow::SerialParameters);
    EXPECT_EQ(result.reply.size(), 9U);
    EXPECT_EQ(result.data.size(), 4U);
}

TEST_F(DeviceLinkTest, TheTargetAddsPortAndSlaveAddressToEachFrame) {
    // No answer is set, so both reads time out; only the frames they sent are of interest.
    link_.ReadRegister({PortIndex::DevicePort2, 7}, PortRow::SerialParameters);
    link_.ReadRegister({PortIndex::SensorPort, 1}, PortRow::ThresholdSwitch);

    ASSERT_EQ(line_.Written().size(), 2U);
    // Slave 7, function 3 and register 0x2000: the same row on port 1 is 0x1000, so the port sits
    // in the top digit of the register address.
    EXPECT_EQ(Bytes(line_.Written()[0].begin(), line_.Written()[0].begin() + 4),
              (Bytes{0x07, 0x03, 0x20, 0x00}));
    EXPECT_EQ(line_.Written()[1][0], 0x01);
    // Byte 2 is the high byte of the register address. The mask keeps its port digit, 8 for the
    // sensor port, and leaves the row's part unchecked.
    EXPECT_EQ(line_.Written()[1][2] & 0xF0, 0x80);
}

TEST_F(DeviceLinkTest, AStopEndsTheWaitAndNothingIsSentAfterIt) {
    std::stop_source stop;
    // Set for 100 ms, while the read is still waiting for a first byte.
    line_.RequestStopAt(milliseconds(100), stop);

    const LinkResult waiting = link_.ReadRegister(kPort1, PortRow::ClientId, stop.get_token());
    EXPECT_EQ(waiting.error, LinkError::Cancelled);
    EXPECT_EQ(line_.Elapsed(), milliseconds(100)) << "the wait ends when the stop is asked for";

    // The token is already stopped, so the link must look at it before writing; the count of one
    // written frame below shows that it does.
    const LinkResult next = link_.ReadRegister(kPort1, PortRow::ClientId, stop.get_token());
    EXPECT_EQ(next.error, LinkError::Cancelled);
    EXPECT_EQ(line_.Written().size(), 1U);
}

// The closed port is reported as an error of its own, not as a device that gave no reply.
TEST_F(DeviceLinkTest, AClosedPortSendsNothing) {
    line_.SetOpen(false);
    EXPECT_EQ(link_.ReadBroadcast(BroadcastRow::Identification).error, LinkError::PortClosed);
    EXPECT_TRUE(line_.Written().empty());
}

} // namespace
} // namespace kelsun::testing
