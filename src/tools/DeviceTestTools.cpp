// The two tools that talk to a device through the main window's raw transaction path.
#include "common/HexText.h"
#include "protocol/Crc16.h"
#include "tools/ByteTools.h"
#include "tools/RawExchange.h"
#include "tools/ToolRun.h"
#include "tools/ToolTexts.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelsun {

namespace {

// Read input registers 0x0000-0x0007 of whichever device answers the broadcast address 0xFF.
constexpr std::array<std::uint8_t, 8> kReadFmInfo{0xFF, 0x04, 0x00, 0x00, 0x00, 0x08, 0xE4, 0x12};
// The found device's address is the high byte of input register 1: reply byte 5 after the
// address, function and byte count.
constexpr std::size_t kAddressInReply = 5;

// An RV remote configuration frame: FF EE L 01 command n data checksum; L counts the bytes from
// the 01 to the checksum (n + 4).
constexpr std::uint8_t kRvFrameStart = 0xFF;
constexpr std::uint8_t kRvFrameKind = 0xEE;
constexpr std::uint8_t kRvFrameVersion = 0x01;
constexpr std::size_t kRvFrameOverhead = 7;
// The whole frame fits 255 bytes, and with it L = n + 4 fits its byte.
constexpr std::size_t kRvMaxData = 255 - kRvFrameOverhead;

} // namespace

void RunDnDpReadTest(const std::string& joined, RawExchange& exchange, ToolOutcome& outcome) {
    const std::vector<std::uint8_t> reply = exchange.Exchange(kReadFmInfo);
    if (reply.empty()) {
        outcome.result = ResultText{joined};
        return;
    }
    if (reply.size() <= kAddressInReply) {
        // Nothing to take an address from: no guess goes out to the line.
        outcome.result = ResultText{std::string(ToolText::DnDpShortReply), true};
        return;
    }
    const std::uint8_t address = reply[kAddressInReply];
    const std::array<std::uint8_t, 1> shown{address};
    outcome.result = ResultText{std::string(ToolText::DnDpAddress) + BytesToHexText(shown), true};
    // Read input registers 0x1121-0x1122 of the found address; the log shows the reply.
    std::array<std::uint8_t, 8> readSensor{address, 0x04, 0x11, 0x21, 0x00, 0x02, 0, 0};
    AppendCrc16(readSensor, readSensor.size() - Crc16Size);
    exchange.Exchange(readSensor);
}

void RunRvRemoteConfig(const ToolInputs& inputs, RawExchange& exchange, ToolOutcome& outcome) {
    const std::optional<std::uint8_t> command = HexPairByte(inputs.texts[0]);
    if (!command) {
        outcome.result = ResultText{std::string(ToolText::CommandMissing), true};
        return;
    }
    const std::string dataText = RemoveBlanks(inputs.texts[1] + inputs.texts[2] + inputs.texts[3]);
    if (dataText.empty() || dataText.size() % 2 != 0) {
        outcome.result = ResultText{dataText};
        return;
    }
    const std::size_t count = dataText.size() / 2;
    if (count > kRvMaxData) {
        outcome.result = ResultText{std::string(ToolText::RvDataTooLong), true};
        return;
    }
    std::vector<std::uint8_t> frame{
        kRvFrameStart,   kRvFrameKind, static_cast<std::uint8_t>(count + 4),
        kRvFrameVersion, *command,     static_cast<std::uint8_t>(count)};
    frame.resize(frame.size() + count);
    HexTextToBytes(dataText, frame.data() + frame.size() - count);
    frame.push_back(NegatedByteSum(frame));
    outcome.echo = BytesToHexText(frame);
    outcome.result = ResultText{BytesToHexText(exchange.Exchange(frame))};
}

} // namespace kelsun
