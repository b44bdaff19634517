#include "protocol/ReplyParser.h"

#include "common/BigEndian.h"
#include "protocol/Crc16.h"
#include "protocol/ModbusCodes.h"

#include <algorithm>

namespace kelsun {
namespace {

// Byte positions shared by requests and replies.
constexpr std::size_t AddressAt = 0;
constexpr std::size_t FunctionAt = 1;
constexpr std::size_t RegisterAddressAt = 2;  // requests and write replies
constexpr std::size_t RegisterCountAt = 4;    // read and function-16 requests
constexpr std::size_t RequestByteCountAt = 6; // function-16 requests
constexpr std::size_t ReplyByteCountAt = 2;   // read replies
constexpr std::size_t ExceptionCodeAt = 2;

constexpr std::size_t FixedRequestSize = 8;    // reads and function-6 writes
constexpr std::size_t MultipleWriteHeader = 7; // function 16 before its data
constexpr std::size_t WriteReplySize = 8;      // address, function, 4 echoed bytes, CRC
constexpr std::size_t EchoedBytes = 4;         // register address and value or count
constexpr std::size_t ReadReplyOverhead = 5;   // address, function, byte count, CRC
constexpr std::size_t ExceptionReplySize = 5;  // address, function | 0x80, code, CRC
// The byte count of a read reply is one byte: 125 registers (250 bytes) is Modbus's limit.
constexpr std::uint16_t MaxReadRegisters = 125;

// What a well-formed request tells about its reply.
struct RequestShape {
    std::uint8_t address;
    std::uint8_t function;
    std::size_t replyLength;
    std::size_t readBytes; // 2 × registers for a read, 0 for a write
};

std::optional<RequestShape> ShapeOf(std::span<const std::uint8_t> request) {
    if (request.size() < FixedRequestSize || !EndsWithValidCrc16(request)) {
        return std::nullopt;
    }
    const std::uint8_t function = request[FunctionAt];
    const std::uint16_t count = ReadU16BE(&request[RegisterCountAt]);
    RequestShape shape{request[AddressAt], function, WriteReplySize, 0};
    switch (function) {
    case ModbusFunction::ReadHoldingRegisters:
    case ModbusFunction::ReadInputRegisters:
        if (request.size() != FixedRequestSize || count == 0 || count > MaxReadRegisters) {
            return std::nullopt;
        }
        shape.readBytes = std::size_t{2} * count;
        shape.replyLength = ReadReplyOverhead + shape.readBytes;
        return shape;
    case ModbusFunction::WriteSingleRegister:
        return request.size() == FixedRequestSize ? std::optional(shape) : std::nullopt;
    case ModbusFunction::WriteMultipleRegisters: {
        const std::size_t dataBytes = request[RequestByteCountAt];
        const bool consistent = count != 0 && dataBytes == std::size_t{2} * count &&
                                request.size() == MultipleWriteHeader + dataBytes + Crc16Size;
        return consistent ? std::optional(shape) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

ReplyStatus Invalid(ReplyFault fault, std::size_t expectedLength) {
    return {ReplyKind::Invalid, fault, expectedLength, {}, 0, 0};
}

ReplyStatus Incomplete(std::size_t expectedLength) {
    return {ReplyKind::Incomplete, ReplyFault::None, expectedLength, {}, 0, 0};
}

ReplyStatus ParseException(std::span<const std::uint8_t> received) {
    if (received.size() < ExceptionReplySize) {
        return Incomplete(ExceptionReplySize);
    }
    if (!EndsWithValidCrc16(received.first(ExceptionReplySize))) {
        return Invalid(ReplyFault::BadCrc, ExceptionReplySize);
    }
    return {ReplyKind::Exception,      ReplyFault::None,
            ExceptionReplySize,        {},
            received[ExceptionCodeAt], received.size() - ExceptionReplySize};
}

} // namespace

std::optional<std::size_t> ExpectedReplyLength(std::span<const std::uint8_t> request) {
    const std::optional<RequestShape> shape = ShapeOf(request);
    return shape ? std::optional(shape->replyLength) : std::nullopt;
}

// The request sent, then the bytes received: a swap fails every address and echo check.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
ReplyStatus ParseReply(std::span<const std::uint8_t> request,
                       std::span<const std::uint8_t> received) {
    const std::optional<RequestShape> shape = ShapeOf(request);
    if (!shape) {
        return Invalid(ReplyFault::UnsupportedRequest, 0);
    }
    const std::size_t length = shape->replyLength;
    if (received.size() <= AddressAt) {
        return Incomplete(length);
    }
    if (received[AddressAt] != shape->address) {
        return Invalid(ReplyFault::WrongAddress, length);
    }
    if (received.size() <= FunctionAt) {
        return Incomplete(length);
    }
    if (received[FunctionAt] == (shape->function | ModbusFunction::ExceptionFlag)) {
        return ParseException(received);
    }
    if (received[FunctionAt] != shape->function) {
        return Invalid(ReplyFault::WrongFunction, length);
    }
    if (shape->readBytes != 0 && received.size() > ReplyByteCountAt &&
        received[ReplyByteCountAt] != shape->readBytes) {
        return Invalid(ReplyFault::ByteCountMismatch, length);
    }
    if (received.size() < length) {
        return Incomplete(length);
    }
    const std::span<const std::uint8_t> frame = received.first(length);
    if (!EndsWithValidCrc16(frame)) {
        return Invalid(ReplyFault::BadCrc, length);
    }
    std::span<const std::uint8_t> data;
    if (shape->readBytes != 0) {
        data = frame.subspan(ReplyByteCountAt + 1, shape->readBytes);
    } else if (!std::equal(frame.begin() + RegisterAddressAt,
                           frame.begin() + RegisterAddressAt + EchoedBytes,
                           request.begin() + RegisterAddressAt)) {
        return Invalid(ReplyFault::EchoMismatch, length);
    }
    return {ReplyKind::Complete, ReplyFault::None, length, data, 0, received.size() - length};
}

} // namespace kelsun
