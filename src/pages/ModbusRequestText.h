#pragma once

#include "common/GbkText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelsun {

// The fields of the poll command page's small Modbus request builder, as the technician sees
// them: hex device address, function code list index (0..3 for codes 01..04, -1 for none),
// hex first register, decimal register count.
struct ModbusRequestFields {
    GbkText address;
    int functionIndex = -1;
    GbkText registerAddress;
    GbkText registerCount;

    bool operator==(const ModbusRequestFields&) const = default;
};

// A read request is device address, function code, first register and count: six bytes.
inline constexpr std::size_t kModbusRequestHeadSize = 6;

// BuildModbusCommand: the request as hex text, CRC included: the last two characters of the
// address, the function code, the last four characters of the register (short texts read with
// leading zeros; both keep the case in which they were typed), the count as a 16-bit value in
// four upper-case digits, then the CRC-16 of those six bytes, low byte first.
// ("1", 03, "0", "2") -> "010300000002C40B". Nothing without a function code: such a frame
// would be five bytes with a CRC over a register byte, which no device could use. Nothing either
// while the address is empty or the address or register holds a character that is no hex digit
// (see BuilderFieldsNotHex).
std::optional<GbkText> BuildModbusCommand(const ModbusRequestFields& fields);

// Whether the address or register field holds a character that is no hex digit, which would
// otherwise go out as a made-up byte.
bool BuilderFieldsNotHex(const ModbusRequestFields& fields);

// The builder's fields for the first six bytes of a request: address as two hex digits, the
// function code's list index (any code but 1..4 gives index 0), register as four hex digits and
// the count in decimal.
ModbusRequestFields RequestFieldsOf(const std::array<std::uint8_t, kModbusRequestHeadSize>& head);

// A typed command read back into the builder: blanks between the bytes left out, only an even
// number of 12 to 50 hex digits (6 to 25 bytes) is taken; other texts give nothing.
std::optional<ModbusRequestFields> ParseModbusCommand(const GbkText& text);

} // namespace kelsun
