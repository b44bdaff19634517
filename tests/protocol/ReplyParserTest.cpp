/*
 * Checks a parser of Modbus RTU replies against byte frames written as hex. The table-driven suite
 * sends a request and the bytes received so far through ParseReply and compares the six status
 * fields it returns. A second test feeds growing prefixes of valid replies, as a serial line would
 * deliver them, and the last derives the reply length from the request alone. The frames are
 * shared constants, and the helpers that damage them work on copies, so a case cannot disturb
 * another.
 */
#include "protocol/ReplyParser.h"

#include "protocol/Crc16.h"
#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {
namespace {

using test::Bytes;
using test::Hex;
using Frame = std::vector<std::uint8_t>;

// Frames and the mangling a noisy line or a misbehaving slave inflicts on them.
Frame WithCrc(std::string_view hexWithoutCrc) {
    // The buffer grows by Crc16Size first, so AppendCrc16 has room to write and is given the
    // length of the part before the checksum. Seven bytes of hex become a frame of nine.
    Frame frame = Bytes(hexWithoutCrc);
    frame.resize(frame.size() + Crc16Size);
    AppendCrc16(frame, frame.size() - Crc16Size);
    return frame;
}

// Toggling the lowest bit guarantees that the byte differs, and a CRC-16 detects any single-bit
// error. An index outside the frame throws from at() instead of corrupting memory.
Frame Flip(Frame frame, std::size_t at) {
    frame.at(at) ^= 0x01;
    return frame;
}

// The size must not exceed that of the frame, because resize would then pad with zeros instead of
// cutting.
Frame Shortened(Frame frame, std::size_t size) {
    frame.resize(size);
    return frame;
}

Frame Appended(Frame frame, std::string_view hex) {
    const Frame tail = Bytes(hex);
    frame.insert(frame.end(), tail.begin(), tail.end());
    return frame;
}

// Requests (as the frame builder makes them) and the replies a correct slave gives.
const Frame ReadTwo = Bytes("01 03 1000 0002 C0CB"); // port 1 serial parameters
// Byte count 04 covers two registers of two bytes. With three bytes before the data and two of CRC
// after it, the whole is 9.
const Frame GoodReadReply = WithCrc("01 03 04 03 08 00 01");
// A correct slave echoes a single write unchanged, so this frame serves as both request and good
// reply.
const Frame WriteSingle = Bytes("01 06 1002 0200 2DAA"); // port 1 work mode
const Frame WriteMultiple = WithCrc("01 10 1010 0002 04 C0A80001");
// The echo stops after the register count: byte count and data are not repeated, which makes it 8
// bytes whatever was written.
const Frame GoodMultipleEcho = WithCrc("01 10 1010 0002");
const Frame Identify = Bytes("FF 04 0000 0001 2414");
const Frame GoodIdentifyReply = WithCrc("FF 04 02 C2 05");
// Function 83 is the read function 03 with its top bit set, and 02 is the exception code.
const Frame IllegalAddress = WithCrc("01 83 02");

// The last three members have defaults, so a row that leaves them out still demands no data, no
// exception code and no surplus bytes.
struct ReplyCase {
    std::string_view name;
    Frame request;
    Frame received;
    ReplyKind state;
    ReplyFault fault;
    std::size_t expectedLength;
    std::string data = {}; // hex of the data span
    std::uint8_t exceptionCode = 0;
    std::size_t extraBytes = 0;
};

class ReplyParserTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyParserTest, Classifies) {
    const ReplyCase& c = GetParam();
    const ReplyStatus status = ParseReply(c.request, c.received);
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.fault, c.fault);
    EXPECT_EQ(status.expectedLength, c.expectedLength);
    EXPECT_EQ(Hex(status.data), c.data);
    EXPECT_EQ(status.exceptionCode, c.exceptionCode);
    EXPECT_EQ(status.extraBytes, c.extraBytes);
}

using enum ReplyKind;
using enum ReplyFault;

// The length announced is that of the normal reply until the function byte shows an exception to
// this very request: 83 gives 5, while 84 answers another function and leaves 9. Most bad frames
// carry a valid CRC, so only the named fault can explain their rejection. The cases seen at once
// show that a wrong address is reported after one byte and a wrong byte count after three, without
// waiting for the rest.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserTest,
    testing::Values(
        ReplyCase{"GoodRead", ReadTwo, GoodReadReply, Complete, None, 9, "03080001"},
        ReplyCase{"GoodSingleWriteEcho", WriteSingle, WriteSingle, Complete, None, 8},
        ReplyCase{"GoodMultipleWriteEcho", WriteMultiple, GoodMultipleEcho, Complete, None, 8},
        ReplyCase{"BroadcastAnsweredAsBroadcast", Identify, GoodIdentifyReply, Complete, None, 7,
                  "C205"},
        ReplyCase{"Exception", ReadTwo, IllegalAddress, Exception, None, 5, "", 0x02},
        ReplyCase{"NothingYet", ReadTwo, {}, Incomplete, None, 9},
        ReplyCase{"Short", ReadTwo, Shortened(GoodReadReply, 8), Incomplete, None, 9},
        ReplyCase{"ShortException", ReadTwo, Shortened(IllegalAddress, 4), Incomplete, None, 5},
        ReplyCase{"NoiseAfterAGoodFrame", ReadTwo, Appended(GoodReadReply, "00 FF"), Complete, None,
                  9, "03080001", 0, 2},
        ReplyCase{"NoiseAfterAnException", ReadTwo, Appended(IllegalAddress, "00"), Exception, None,
                  5, "", 0x02, 1},
        ReplyCase{"CorruptData", ReadTwo, Flip(GoodReadReply, 4), Invalid, BadCrc, 9},
        ReplyCase{"CorruptCrc", ReadTwo, Flip(GoodReadReply, 8), Invalid, BadCrc, 9},
        ReplyCase{"CorruptException", ReadTwo, Flip(IllegalAddress, 2), Invalid, BadCrc, 5},
        ReplyCase{"CorruptEchoCrc", WriteSingle, Flip(WriteSingle, 7), Invalid, BadCrc, 8},
        ReplyCase{"WrongAddress", ReadTwo, WithCrc("02 03 04 03 08 00 01"), Invalid, WrongAddress,
                  9},
        ReplyCase{"WrongAddressSeenAtOnce", ReadTwo, Bytes("02"), Invalid, WrongAddress, 9},
        ReplyCase{"SlaveAddressAnsweringABroadcast", Identify, WithCrc("01 04 02 C2 05"), Invalid,
                  WrongAddress, 7},
        ReplyCase{"WrongFunction", ReadTwo, WithCrc("01 04 04 03 08 00 01"), Invalid, WrongFunction,
                  9},
        ReplyCase{"ExceptionOfAnotherFunction", ReadTwo, WithCrc("01 84 02"), Invalid,
                  WrongFunction, 9},
        ReplyCase{"ByteCountMismatch", ReadTwo, WithCrc("01 03 02 03 08"), Invalid,
                  ByteCountMismatch, 9},
        ReplyCase{"ByteCountMismatchSeenAtOnce", ReadTwo, Bytes("01 03 06"), Invalid,
                  ByteCountMismatch, 9},
        ReplyCase{"SingleWriteEchoesAnotherValue", WriteSingle, WithCrc("01 06 1002 0100"), Invalid,
                  EchoMismatch, 8},
        ReplyCase{"MultipleWriteEchoesAnotherCount", WriteMultiple, WithCrc("01 10 1010 0001"),
                  Invalid, EchoMismatch, 8},
        ReplyCase{"RequestWithBadCrc", Flip(ReadTwo, 7), GoodReadReply, Invalid, UnsupportedRequest,
                  0},
        ReplyCase{"RequestOfAnotherFunction", WithCrc("01 05 0000 FF00"),
                  WithCrc("01 05 0000 FF00"), Invalid, UnsupportedRequest, 0}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// A transaction feeds the parser chunk by chunk: until the last byte is in, a good reply must
// stay Incomplete and announce its final length, never look Invalid.
TEST(ReplyParser, GoodRepliesGrowingByteByByteStayIncompleteUntilWhole) {
    const std::array<std::pair<const Frame*, const Frame*>, 4> exchanges{{
        {&ReadTwo, &GoodReadReply},
        {&WriteMultiple, &GoodMultipleEcho},
        {&Identify, &GoodIdentifyReply},
        {&ReadTwo, &IllegalAddress},
    }};
    for (const auto& [request, reply] : exchanges) {
        // Size stops one short of the full reply, so the complete frame is tested separately
        // below.
        for (std::size_t size = 0; size < reply->size(); ++size) {
            const ReplyStatus status = ParseReply(*request, std::span(*reply).first(size));
            EXPECT_EQ(status.state, ReplyKind::Incomplete) << Hex(*reply) << " at " << size;
            // With fewer than two bytes the function code is still unknown, so an exception reply
            // of 5 bytes cannot yet be told from the normal 9.
            if (size >= 2) {
                EXPECT_EQ(status.expectedLength, reply->size()) << Hex(*reply) << " at " << size;
            }
        }
        // The test is for not Incomplete rather than Complete, because the last exchange ends as
        // Exception.
        EXPECT_NE(ParseReply(*request, *reply).state, ReplyKind::Incomplete) << Hex(*reply);
    }
}

// An empty length means that no reply length can be given for the request.
struct LengthCase {
    std::string_view name;
    Frame request;
    std::optional<std::size_t> length;
};

// A read reply takes 5 bytes plus two for each register: 50 registers give 105 and 125 give 255,
// while 126 would give 257, beyond the 256 bytes an RTU frame may have. The disagreeing multiple
// write asks for two registers but announces 2 bytes instead of 4, and the truncated request has
// lost its CRC.
TEST(ExpectedReplyLength, FollowsTheRequest) {
    const std::array<LengthCase, 9> cases{{
        {"read of 2 registers", ReadTwo, 9},
        {"read of 50 registers", WithCrc("01 03 117C 0032"), 105},
        {"read of 125 registers, the most a reply can carry", WithCrc("01 04 0000 007D"), 255},
        {"read of 126 registers", WithCrc("01 04 0000 007E"), std::nullopt},
        {"read of no register", WithCrc("01 03 0000 0000"), std::nullopt},
        {"single write", WriteSingle, 8},
        {"multiple write", WriteMultiple, 8},
        {"multiple write whose byte count disagrees", WithCrc("01 10 1010 0002 02 C0A8"),
         std::nullopt},
        {"truncated request", Shortened(ReadTwo, 6), std::nullopt},
    }};
    for (const LengthCase& c : cases) {
        EXPECT_EQ(ExpectedReplyLength(c.request), c.length) << c.name;
    }
}

} // namespace
} // namespace kelsun
