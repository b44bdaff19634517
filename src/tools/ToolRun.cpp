/*
 * Runs the tool chosen by index. RunTool joins the input texts, strips the blanks, sets the echo
 * and passes control to one switch branch, which fills the shared outcome. The calculations in
 * this file work on the joined text, while the RV tools get the four inputs separately because
 * each edit has its own role there.
 */
#include "tools/ToolRun.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "protocol/Crc16.h"
#include "tools/ByteTools.h"

#include <cstdint>
#include <vector>

namespace kelsun {

namespace {

// The bytes of hex text T, or nothing when T is empty or of odd length (the tools then stop and
// leave the result as it was).
std::optional<std::vector<std::uint8_t>> HexBytes(const std::string& text) {
    if (text.empty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    // Only the length was tested: a non-hex character is still converted, counting 32.
    std::vector<std::uint8_t> bytes(text.size() / 2);
    HexTextToBytes(text, bytes.data());
    return bytes;
}

// The result as hex, with its last `checkDigits` digits as the check value.
void ShowHexWithCheck(std::span<const std::uint8_t> bytes, std::size_t checkDigits,
                      ToolOutcome& outcome) {
    // The check digits are copied before the text is moved away. Callers append the check bytes
    // first, so the digits to cut off exist.
    std::string hex = BytesToHexText(bytes);
    outcome.check = hex.substr(hex.size() - checkDigits);
    outcome.result = ResultText{std::move(hex)};
}

void RunModbusCrc(const std::string& joined, ToolOutcome& outcome) {
    auto bytes = HexBytes(joined);
    if (!bytes) {
        return;
    }
    const std::uint16_t crc = Crc16(*bytes);
    // Low byte first, as Modbus RTU sends it: a CRC of 0x12E4 is appended as E4 12.
    bytes->push_back(static_cast<std::uint8_t>(crc & 0xFFU));
    bytes->push_back(static_cast<std::uint8_t>(crc >> 8));
    ShowHexWithCheck(*bytes, 4, outcome);
}

void RunChecksum(const std::string& joined, ToolOutcome& outcome) {
    auto bytes = HexBytes(joined);
    if (!bytes) {
        return;
    }
    bytes->push_back(NegatedByteSum(*bytes));
    ShowHexWithCheck(*bytes, 2, outcome);
}

void RunDeviceNumber(const std::string& joined, ToolOutcome& outcome) {
    // For 1234567 the digits sum to 28, so s = 29 and (9 + 2) mod 10 = 1; the result is 12345671.
    const std::optional<int> digit = DeviceNumberCheckDigit(joined);
    if (!digit) {
        return;
    }
    outcome.check = DecimalText(*digit);
    outcome.result = ResultText{joined + *outcome.check};
}

} // namespace

ToolOutcome RunTool(int toolIndex, const ToolInputs& inputs, RawExchange& exchange,
                    const RvKeyLoad& rv) {
    std::string joined;
    for (const std::string& text : inputs.texts) {
        joined += text;
    }
    joined = RemoveBlanks(joined);
    ToolOutcome outcome;
    outcome.echo = joined;
    switch (static_cast<ToolIndex>(toolIndex)) {
    case ToolIndex::ModbusCrc:
        RunModbusCrc(joined, outcome);
        break;
    case ToolIndex::HexToAscii:
        // The bytes serve as a length check only; the conversion reads the text itself.
        if (HexBytes(joined)) {
            outcome.result = ResultText{HexTextToAscii(joined)};
        }
        break;
    case ToolIndex::AsciiToHex:
        if (!joined.empty()) {
            outcome.result = ResultText{AsciiToHexText(joined)};
        }
        break;
    case ToolIndex::Checksum:
        RunChecksum(joined, outcome);
        break;
    case ToolIndex::DeviceNumber:
        RunDeviceNumber(joined, outcome);
        break;
    case ToolIndex::DnDpReadTest:
        RunDnDpReadTest(joined, exchange, outcome);
        break;
    case ToolIndex::RvRemoteConfig:
        RunRvRemoteConfig(inputs, exchange, outcome);
        break;
    case ToolIndex::RvEncryption:
        RunRvEncryption(inputs, rv, outcome);
        break;
    // An index past the last tool ends here too.
    default: // no tool chosen
        outcome.result = ResultText{joined};
        break;
    }
    return outcome;
}

} // namespace kelsun
