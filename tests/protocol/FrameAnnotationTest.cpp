/*
 * Checks the one-line descriptions that AnnotateFrame gives for request and reply frames in the
 * traffic log. A parameterised table covers finished records, passing the bytes, their direction
 * and the request they answer, if known. Separate tests feed partial records, where the result is
 * nullopt until a line can be given. The last test checks the row names that these descriptions
 * draw on. Framed and BadCrc build the input, so most cases need no hand-written CRC.
 */
#include "protocol/FrameAnnotation.h"
#include "FrameHex.h"
#include "protocol/Crc16.h"
#include "protocol/RegisterRowNames.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using test::Bytes;

// The frame with its CRC appended, so each case is written as the header and data the log shows.
std::vector<std::uint8_t> Framed(std::string_view hex) {
    std::vector<std::uint8_t> frame = Bytes(hex);
    // Room for the CRC has to exist before AppendCrc16 writes it. The body length is then the new
    // size less Crc16Size: "01 83 02" grows from 3 to 5 bytes and 3 is passed.
    frame.resize(frame.size() + Crc16Size);
    AppendCrc16(frame, frame.size() - Crc16Size);
    return frame;
}

std::vector<std::uint8_t> BadCrc(std::string_view hex) {
    std::vector<std::uint8_t> frame = Framed(hex);
    // Flips one bit in the last CRC byte and leaves the body and length alone, so the checksum is
    // the sole reason for a different result.
    frame.back() ^= 0x01;
    return frame;
}

struct AnnotationCase {
    // Becomes the suffix of the test name, so it must be unique and limited to letters, digits and
    // underscores.
    const char* name;
    FrameSide side;
    std::vector<std::uint8_t> bytes;
    // The request a reply answers; empty when there is none. A read reply carries no register
    // address, so without this its row cannot be named.
    std::vector<std::uint8_t> request;
    std::string expected;
};

class FrameAnnotationTest : public ::testing::TestWithParam<AnnotationCase> {};

TEST_P(FrameAnnotationTest, DescribesTheWholeFrame) {
    const AnnotationCase& c = GetParam();
    // The final true says that the record has ended, so bytes that form no frame get their verdict
    // now instead of waiting for more.
    EXPECT_EQ(AnnotateFrame(c.side, c.bytes, c.request, true), c.expected);
}

const auto kReadSerial = Framed("01 03 1000 0002");
// Already carries its CRC, 24 14, low byte first, so it goes through Bytes; Framed would append a
// second one.
const auto kIdentify = Bytes("FF 04 0000 0001 2414");

// Values are printed in decimal per register, high byte first: 2580 gives 9600 and 2314 gives
// 8980. The two-register reply shows its values, the five-register one does not. Template 3 sits
// at 0x1318 because templates start at 0x1300 and take 12 registers each: 0x1300 + 2 * 12. In
// TruncatedReply the byte count promises 4 data bytes but 2 follow.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameAnnotationTest,
    ::testing::Values(
        AnnotationCase{"IdentificationRequest",
                       FrameSide::Request,
                       kIdentify,
                       {},
                       "广播 04 读输入寄存器 地址0x0000 数量1 产品型号 固件版本"},
        AnnotationCase{"IdentificationReplyPaired", FrameSide::Reply, Framed("FF 04 02 00C2"),
                       kIdentify, "广播 04 读输入寄存器 应答 字节数2 产品型号 固件版本 值 194"},
        AnnotationCase{"ReadOfAPortRow",
                       FrameSide::Request,
                       kReadSerial,
                       {},
                       "从站1 03 读保持寄存器 地址0x1000 数量2 端口1 串口参数"},
        AnnotationCase{"ReplyWithoutItsRequestHasNoMeaning",
                       FrameSide::Reply,
                       Framed("01 03 04 0000 2580"),
                       {},
                       "从站1 03 读保持寄存器 应答 字节数4 值 0 9600"},
        AnnotationCase{"LongReplyShowsNoValues", FrameSide::Reply,
                       Framed("01 03 0A 3132 3334 3536 3738 3930"), Framed("01 03 2122 0005"),
                       "从站1 03 读保持寄存器 应答 字节数10 端口2 MQTT 客户端ID"},
        AnnotationCase{"ConfigurationModeSwitch",
                       FrameSide::Request,
                       Framed("FF 06 FFFF 0101"),
                       {},
                       "广播 06 写单个寄存器 地址0xFFFF 配置模式开关 值 257"},
        AnnotationCase{"WriteMultipleOfATemplate",
                       FrameSide::Request,
                       Framed("01 10 1318 0002 04 0001 0002"),
                       {},
                       "从站1 10 写多个寄存器 地址0x1318 数量2 端口1 JSON模板3 值 1 2"},
        AnnotationCase{"WriteMultipleReply",
                       FrameSide::Reply,
                       Framed("01 10 1122 001E"),
                       {},
                       "从站1 10 写多个寄存器 应答 地址0x1122 数量30 端口1 MQTT 客户端ID"},
        AnnotationCase{"SensorRowsSayTheirOwnWords",
                       FrameSide::Request,
                       Framed("01 03 8480 0005"),
                       {},
                       "从站1 03 读保持寄存器 地址0x8480 数量5 传感器端口 数据域名"},
        AnnotationCase{"SharedThresholdRowHasNoPort",
                       FrameSide::Request,
                       Framed("01 06 8501 2314"),
                       {},
                       "从站1 06 写单个寄存器 地址0x8501 温度阈值 值 8980"},
        AnnotationCase{"RegisterOutsideTheMap",
                       FrameSide::Request,
                       Framed("07 03 4000 0001"),
                       {},
                       "从站7 03 读保持寄存器 地址0x4000 数量1"},
        AnnotationCase{"ExceptionWithItsName",
                       FrameSide::Reply,
                       Framed("01 83 02"),
                       {},
                       "从站1 异常应答 03 读保持寄存器 02 非法数据地址"},
        AnnotationCase{"DeviceFailureException",
                       FrameSide::Reply,
                       Framed("FF 86 04"),
                       {},
                       "广播 异常应答 06 写单个寄存器 04 从站设备故障"},
        AnnotationCase{"BadCrcStillDecodes",
                       FrameSide::Reply,
                       BadCrc("01 03 02 002A"),
                       {},
                       "从站1 03 读保持寄存器 应答 字节数2 值 42 CRC错误"},
        AnnotationCase{
            "UnknownFunction", FrameSide::Request, Framed("01 2B 0E 01 00"), {}, "非Modbus数据"},
        AnnotationCase{
            "TruncatedReply", FrameSide::Reply, Bytes("01 03 04 00 00"), {}, "非Modbus数据"},
        AnnotationCase{
            "TextOnTheLine", FrameSide::Reply, Bytes("48 65 6C 6C 6F 0D 0A"), {}, "非Modbus数据"},
        AnnotationCase{"NoiseAfterAWholeFrame",
                       FrameSide::Reply,
                       [] {
                           auto bytes = Framed("01 06 1002 0001");
                           // The extra byte lies behind a complete 8-byte frame with a valid CRC,
                           // so the frame is still described and the remainder is counted
                           // separately.
                           bytes.push_back(0x00);
                           return bytes;
                       }(),
                       {},
                       "从站1 06 写单个寄存器 应答 地址0x1002 端口1 串口工作模式 值 "
                       "1，其后1字节非Modbus数据"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply arrives in chunks: no line until the frame is whole, then the line at once.
TEST(FrameAnnotationSplit, WaitsForTheWholeFrameAndThenDescribesIt) {
    const auto reply = Framed("01 03 04 0000 2580");
    // The reply is 3 + 4 + 2 = 9 bytes, so the cuts run from 1 to 8 and include the one that lacks
    // just the last CRC byte.
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        EXPECT_EQ(AnnotateFrame(FrameSide::Reply, std::span(reply).first(cut), kReadSerial, false),
                  std::nullopt)
            << cut;
    }
    // Still not marked as ended: a whole frame is enough for the line. The paired request supplies
    // the port and row name.
    EXPECT_EQ(AnnotateFrame(FrameSide::Reply, reply, kReadSerial, false),
              "从站1 03 读保持寄存器 应答 字节数4 端口1 串口参数 值 0 9600");
}

TEST(FrameAnnotationSplit, BytesThatCanNeverBeAFrameWaitForTheRecordsEnd) {
    // Function 0x2B is none of ours: one line once the record ends, not one per chunk.
    EXPECT_EQ(AnnotateFrame(FrameSide::Reply, Bytes("01 2B"), {}, false), std::nullopt);
    // The same kind of bytes with the record ended: now the verdict is due.
    EXPECT_EQ(AnnotateFrame(FrameSide::Reply, Bytes("01 2B 0E"), {}, true), "非Modbus数据");
}

TEST(RegisterRowNames, EveryRowHasAName) {
    for (std::size_t port = 0; port < PortCount; ++port) {
        for (std::size_t row = 0; row < PortRowCount; ++row) {
            EXPECT_FALSE(PortRowName(port, row).empty()) << port << "/" << row;
        }
    }
    for (std::size_t row = 0; row < BroadcastRowCount; ++row) {
        EXPECT_FALSE(BroadcastRowName(row).empty()) << row;
    }
    // The offset counts from zero and the printed number from one, so First + 2 is command 3.
    EXPECT_EQ(QualifiedPortRowName(PortIndex::DevicePort2, PortRow::PollCommandFirst + 2),
              "端口2 主动指令3");
    // The function picks the register space: 0x1000 read as an input register is the readings row,
    // while as a holding register it is port 1's serial parameters.
    EXPECT_EQ(RegisterMeaning(ModbusFunction::ReadInputRegisters, 0x1000), "温度 湿度");
    EXPECT_EQ(RegisterMeaning(ModbusFunction::WriteSingleRegister, 0x0000), "重启设备");
}

} // namespace
} // namespace kelsun
