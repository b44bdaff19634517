#include "protocol/FrameAnnotation.h"

#include "protocol/Crc16.h"
#include "protocol/ModbusCodes.h"
#include "protocol/RegisterRowNames.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace kelsun {
namespace {

constexpr std::string_view kNotModbus = "非Modbus数据";
constexpr std::string_view kBadCrc = "CRC错误";
// Replies of up to this many registers show their values; longer ones are texts and entries
// that a decimal list would not make readable.
constexpr std::size_t kShownRegisters = 4;
// Address, function, CRC: the shortest frame (an exception reply is 5 bytes).
constexpr std::size_t kShortestFrame = 5;

struct NamedCode {
    std::uint8_t code;
    std::string_view name;
};

constexpr std::array<NamedCode, 4> kFunctionNames{{
    {ModbusFunction::ReadHoldingRegisters, "读保持寄存器"},
    {ModbusFunction::ReadInputRegisters, "读输入寄存器"},
    {ModbusFunction::WriteSingleRegister, "写单个寄存器"},
    {ModbusFunction::WriteMultipleRegisters, "写多个寄存器"},
}};

// The standard Modbus exception codes.
constexpr std::array<NamedCode, 9> kExceptionNames{{
    {0x01, "非法功能"},
    {0x02, "非法数据地址"},
    {0x03, "非法数据值"},
    {0x04, "从站设备故障"},
    {0x05, "确认"},
    {0x06, "从站设备忙"},
    {0x08, "存储奇偶性差错"},
    {0x0A, "不可用网关路径"},
    {0x0B, "网关目标设备响应失败"},
}};

std::string_view NameOf(const auto& table, std::uint8_t code) {
    for (const NamedCode& entry : table) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return {};
}

std::string HexByte(std::uint8_t value) {
    std::array<char, 3> text{};
    std::snprintf(text.data(), text.size(), "%02X", value);
    return text.data();
}

std::string HexAddress(std::uint16_t value) {
    std::array<char, 7> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", value);
    return text.data();
}

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::string Slave(std::uint8_t address) {
    return address == BroadcastAddress ? std::string("广播") : "从站" + std::to_string(address);
}

std::string Values(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() % 2 != 0 || data.size() / 2 > kShownRegisters) {
        return {};
    }
    std::string text = " 值";
    for (std::size_t at = 0; at < data.size(); at += 2) {
        text += " " + std::to_string(Word(data, at));
    }
    return text;
}

std::string Meaning(std::uint8_t function, std::uint16_t address) {
    const std::string meaning = RegisterMeaning(function, address);
    return meaning.empty() ? meaning : " " + meaning;
}

// The length the frame's header announces, or 0 when the header is no frame of ours (or not in
// yet: `bytes` is then shorter than the length, which the caller takes as "wait").
std::size_t AnnouncedLength(FrameSide side, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) {
        return kShortestFrame;
    }
    const std::uint8_t function = bytes[1];
    if ((function & ModbusFunction::ExceptionFlag) != 0) {
        return side == FrameSide::Reply && !NameOf(kFunctionNames, function & 0x7F).empty()
                   ? kShortestFrame
                   : 0;
    }
    switch (function) {
    case ModbusFunction::ReadHoldingRegisters:
    case ModbusFunction::ReadInputRegisters:
        if (side == FrameSide::Request) {
            return 8;
        }
        // Address, function, byte count, data, CRC.
        return bytes.size() < 3 ? kShortestFrame : std::size_t{5} + bytes[2];
    case ModbusFunction::WriteSingleRegister:
        return 8;
    case ModbusFunction::WriteMultipleRegisters:
        if (side == FrameSide::Reply) {
            return 8;
        }
        // Address, function, start, count, byte count, data, CRC.
        return bytes.size() < 7 ? 9 : std::size_t{9} + bytes[6];
    default:
        return 0;
    }
}

// The request that `reply` answers, when `request` is one of ours to the same slave and function.
bool Answers(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> request) {
    return request.size() >= 8 && EndsWithValidCrc16(request) && request[0] == reply[0] &&
           request[1] == (reply[1] & 0x7F);
}

std::string DescribeRequest(std::span<const std::uint8_t> frame) {
    const std::uint8_t function = frame[1];
    const std::uint16_t address = Word(frame, 2);
    std::string text = Slave(frame[0]) + " " + HexByte(function) + " " +
                       std::string(NameOf(kFunctionNames, function)) + " 地址" +
                       HexAddress(address);
    if (function == ModbusFunction::WriteSingleRegister) {
        return text + Meaning(function, address) + Values(frame.subspan(4, 2));
    }
    text += " 数量" + std::to_string(Word(frame, 4)) + Meaning(function, address);
    if (function == ModbusFunction::WriteMultipleRegisters) {
        text += Values(frame.subspan(7, frame[6]));
    }
    return text;
}

std::string DescribeReply(std::span<const std::uint8_t> frame,
                          std::span<const std::uint8_t> request) {
    const std::uint8_t function = frame[1] & 0x7F;
    const std::string head = Slave(frame[0]) + " ";
    const std::string functionText =
        HexByte(function) + " " + std::string(NameOf(kFunctionNames, function));
    if ((frame[1] & ModbusFunction::ExceptionFlag) != 0) {
        const std::string_view name = NameOf(kExceptionNames, frame[2]);
        return head + "异常应答 " + functionText + " " + HexByte(frame[2]) +
               (name.empty() ? std::string() : " " + std::string(name));
    }
    const bool paired = Answers(frame, request);
    switch (function) {
    case ModbusFunction::ReadHoldingRegisters:
    case ModbusFunction::ReadInputRegisters:
        return head + functionText + " 应答 字节数" + std::to_string(frame[2]) +
               (paired ? Meaning(function, Word(request, 2)) : std::string()) +
               Values(frame.subspan(3, frame[2]));
    case ModbusFunction::WriteSingleRegister:
        return head + functionText + " 应答 地址" + HexAddress(Word(frame, 2)) +
               Meaning(function, Word(frame, 2)) + Values(frame.subspan(4, 2));
    default: // WriteMultipleRegisters
        return head + functionText + " 应答 地址" + HexAddress(Word(frame, 2)) + " 数量" +
               std::to_string(Word(frame, 4)) + Meaning(function, Word(frame, 2));
    }
}

} // namespace

// The frame, then the request it may answer, as ParseReply takes them the other way round: a
// swap describes the request in place of the reply, which the paired test cases catch.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::optional<std::string> AnnotateFrame(FrameSide side, std::span<const std::uint8_t> bytes,
                                         std::span<const std::uint8_t> request, bool ended) {
    // Bytes that are no frame, or not yet a whole one, get their line when the record ends: a
    // stream of text or noise then gets one line, not one per chunk.
    const std::size_t length = AnnouncedLength(side, bytes);
    if (length == 0 || bytes.size() < length) {
        return ended ? std::optional<std::string>(kNotModbus) : std::nullopt;
    }
    const std::span<const std::uint8_t> frame = bytes.first(length);
    std::string text =
        side == FrameSide::Request ? DescribeRequest(frame) : DescribeReply(frame, request);
    if (!EndsWithValidCrc16(frame)) {
        text += " ";
        text += kBadCrc;
    }
    if (bytes.size() > length) {
        text += "，其后" + std::to_string(bytes.size() - length) + "字节非Modbus数据";
    }
    return text;
}

} // namespace kelsun
