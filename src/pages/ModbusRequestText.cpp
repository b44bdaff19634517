#include "pages/ModbusRequestText.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"
#include "common/HexText.h"
#include "protocol/Crc16.h"
#include "view/GbkDigits.h"
#include "view/TextFields.h"

#include <algorithm>
#include <string>

namespace kelsun {

namespace {

constexpr std::array<std::string_view, 4> kFunctionCodes{"01", "02", "03", "04"};
constexpr std::size_t kMinParsedLength = 2 * kModbusRequestHeadSize; // 12 hex digits
constexpr std::size_t kMaxParsedLength = 50;                         // 25 bytes

// Code 3 gives index 2. The test for at least 1 keeps code 0 from becoming -1, which stands for no
// selection.
int FunctionIndexOf(std::uint8_t code) {
    return code >= 1 && static_cast<std::size_t>(code) <= kFunctionCodes.size() ? code - 1 : 0;
}

} // namespace

bool BuilderFieldsNotHex(const ModbusRequestFields& fields) {
    return !IsHexText(fields.address.Bytes()) || !IsHexText(fields.registerAddress.Bytes());
}

// Hex and decimal digits are ASCII, which code page 936 holds byte for byte: the fields' bytes
// are read as digits.
std::optional<GbkText> BuildModbusCommand(const ModbusRequestFields& fields) {
    if (fields.functionIndex < 0 ||
        static_cast<std::size_t>(fields.functionIndex) >= kFunctionCodes.size() ||
        fields.address.Empty() || BuilderFieldsNotHex(fields)) {
        return std::nullopt;
    }
    const std::uint16_t count = DecimalTextToU16(fields.registerCount.Bytes());
    const std::array<std::uint8_t, 2> countBytes{static_cast<std::uint8_t>(count >> 8),
                                                 static_cast<std::uint8_t>(count & 0xFF)};
    std::string command = LastCharacters(fields.address.Bytes(), 2);
    command += kFunctionCodes[static_cast<std::size_t>(fields.functionIndex)];
    command += LastCharacters(fields.registerAddress.Bytes(), 4);
    command += BytesToHexText(countBytes);

    std::array<std::uint8_t, kModbusRequestHeadSize> head{};
    HexTextToBytes(command, head.data()); // exactly 12 characters
    const std::uint16_t crc = Crc16(head);
    const std::array<std::uint8_t, 2> crcBytes{static_cast<std::uint8_t>(crc & 0xFF),
                                               static_cast<std::uint8_t>(crc >> 8)};
    command += BytesToHexText(crcBytes);
    return GbkText(command);
}

ModbusRequestFields RequestFieldsOf(const std::array<std::uint8_t, kModbusRequestHeadSize>& head) {
    ModbusRequestFields fields;
    fields.address = HexGbkText(std::span(head).first(1));
    fields.functionIndex = FunctionIndexOf(head[1]);
    fields.registerAddress = HexGbkText(std::span(head).subspan(2, 2));
    fields.registerCount = DecimalGbkText(head[4] * 256 + head[5]);
    return fields;
}

std::optional<ModbusRequestFields> ParseModbusCommand(const GbkText& typed) {
    std::string text = typed.Bytes();
    std::erase_if(text, IsAsciiBlank);
    if (text.size() % 2 != 0 || text.size() < kMinParsedLength || text.size() > kMaxParsedLength ||
        !IsHexText(text)) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kMaxParsedLength / 2> bytes{};
    HexTextToBytes(text, bytes.data());
    std::array<std::uint8_t, kModbusRequestHeadSize> head{};
    std::copy_n(bytes.begin(), head.size(), head.begin());
    return RequestFieldsOf(head);
}

} // namespace kelsun
