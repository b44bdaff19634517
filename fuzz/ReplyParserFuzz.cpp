// The reply parser against any bytes from the line, after requests of every kind: well-formed
// reads and writes (built with their CRC) and raw bytes. Checks the promises of ReplyParser.h.
#include "FuzzCheck.h"
#include "protocol/Crc16.h"
#include "protocol/ModbusCodes.h"
#include "protocol/ReplyParser.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using kelsun::ReplyKind;
using kelsun::ReplyStatus;

// PickValueInArray maps input to an index in this array, so adding or reordering entries changes
// which request a saved input builds.
constexpr std::array<std::uint8_t, 4> kFunctions = {
    kelsun::ModbusFunction::ReadHoldingRegisters, kelsun::ModbusFunction::ReadInputRegisters,
    kelsun::ModbusFunction::WriteSingleRegister, kelsun::ModbusFunction::WriteMultipleRegisters};

std::vector<std::uint8_t> MakeRequest(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        // Raw bytes: most are no request at all, and must be refused as such.
        return input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 24));
    }
    const std::uint8_t function = input.PickValueInArray(kFunctions);
    // Braced initialisers run left to right, so the same input gives the same request on each run.
    // The four bytes after the function code are arbitrary, so both 16-bit fields cover their full
    // range, zero included.
    std::vector<std::uint8_t> request{
        input.ConsumeIntegral<std::uint8_t>(), function,
        input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
        input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>()};
    // This request carries its count twice, as registers and as bytes, so both are set to agree
    // with the data. With 3 registers, request[4] and request[5] become 0 and 3, the byte count is
    // 6, and six data bytes bring the frame to 13 bytes before its CRC.
    if (function == kelsun::ModbusFunction::WriteMultipleRegisters) {
        const auto registers = input.ConsumeIntegralInRange<std::uint8_t>(1, 4);
        request[4] = 0;
        request[5] = registers;
        request.push_back(static_cast<std::uint8_t>(2 * registers));
        for (int i = 0; i < 2 * registers; ++i) {
            request.push_back(input.ConsumeIntegral<std::uint8_t>());
        }
    }
    // Room for the CRC comes first; the second argument is then the length without it.
    request.resize(request.size() + kelsun::Crc16Size);
    kelsun::AppendCrc16(request, request.size() - kelsun::Crc16Size);
    return request;
}

bool Whole(const ReplyStatus& status) {
    return status.state == ReplyKind::Complete || status.state == ReplyKind::Exception;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<std::uint8_t> request = MakeRequest(input);
    const std::vector<std::uint8_t> received = input.ConsumeRemainingBytes<std::uint8_t>();

    const auto expected = kelsun::ExpectedReplyLength(request);
    const ReplyStatus status = kelsun::ParseReply(request, received);
    // The return in this branch also keeps the dereference of `expected` below valid.
    if (!expected) {
        KELSUN_FUZZ_CHECK(status.state == ReplyKind::Invalid &&
                          status.fault == kelsun::ReplyFault::UnsupportedRequest);
        return 0;
    }
    switch (status.state) {
    case ReplyKind::Complete:
        KELSUN_FUZZ_CHECK(status.expectedLength == *expected);
        KELSUN_FUZZ_CHECK(received.size() == status.expectedLength + status.extraBytes);
        // The data is a view into `received`, so it must lie inside the frame and not reach into
        // the extra bytes. Empty data is exempt because its pointer may point nowhere.
        KELSUN_FUZZ_CHECK(status.data.empty() || (status.data.data() >= received.data() &&
                                                  status.data.data() + status.data.size() <=
                                                      received.data() + status.expectedLength));
        break;
    // No comparison with *expected here: an exception frame has its own length, not that of the
    // normal reply. Function 0x03 comes back as 0x83.
    case ReplyKind::Exception:
        KELSUN_FUZZ_CHECK(received.size() == status.expectedLength + status.extraBytes);
        KELSUN_FUZZ_CHECK(received[1] == (request[1] | kelsun::ModbusFunction::ExceptionFlag));
        break;
    case ReplyKind::Incomplete:
        KELSUN_FUZZ_CHECK(received.size() < status.expectedLength);
        break;
    case ReplyKind::Invalid:
        KELSUN_FUZZ_CHECK(status.fault != kelsun::ReplyFault::None);
        break;
    }

    // Bytes arriving one by one: once whole, the frame stays whole with the same length; once
    // it can no longer become valid, no later byte makes it so.
    bool wasInvalid = false;
    for (std::size_t length = 0; length <= received.size(); ++length) {
        const ReplyStatus prefix = kelsun::ParseReply(request, std::span(received).first(length));
        // Looking one prefix back is enough: after an invalid prefix the check demands another, so
        // the flag stays set to the end.
        KELSUN_FUZZ_CHECK(!wasInvalid || prefix.state == ReplyKind::Invalid);
        wasInvalid = prefix.state == ReplyKind::Invalid;
        if (Whole(prefix)) {
            KELSUN_FUZZ_CHECK(status.state == prefix.state);
            KELSUN_FUZZ_CHECK(status.expectedLength == prefix.expectedLength);
            break;
        }
    }
    return 0;
}
