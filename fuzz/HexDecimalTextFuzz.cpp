// The hex and decimal text readers with any text (typed by a technician, read from a file or a
// device): HexTextToBytes, HexTextToAscii, ReadDecimalText and the DecimalCode of JSON templates,
// with their round trips.
#include "FuzzCheck.h"
#include "common/DecimalText.h"
#include "common/HexText.h"
#include "config/DecimalCode.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::span<const std::uint8_t> bytes(data, size);

    // Hex digits to bytes: exactly length / 2 bytes for an even length, nothing for an odd one;
    // the caller's room is exactly that, so ASan sees any write past it.
    std::vector<std::uint8_t> out(text.size() / 2);
    const std::size_t count = kelsun::HexTextToBytes(text, out.data());
    KELSUN_FUZZ_CHECK(count == (text.size() % 2 == 0 ? text.size() / 2 : 0));

    // Bytes to hex and back, and characters to hex and back, lose nothing.
    const std::string hex = kelsun::BytesToHexText(bytes);
    KELSUN_FUZZ_CHECK(hex.size() == 2 * size);
    std::vector<std::uint8_t> back(size);
    KELSUN_FUZZ_CHECK(kelsun::HexTextToBytes(hex, back.data()) == size);
    KELSUN_FUZZ_CHECK(std::equal(back.begin(), back.end(), bytes.begin()));
    const std::string asciiHex = kelsun::AsciiToHexText(text);
    KELSUN_FUZZ_CHECK(asciiHex.size() == 2 * size);
    KELSUN_FUZZ_CHECK(kelsun::HexTextToAscii(asciiHex) == text);
    KELSUN_FUZZ_CHECK(kelsun::HexTextToAscii(text).size() == (size + 1) / 2);

    // Decimal text: the narrow readers are the wide one cut to their width.
    const std::int32_t value = kelsun::ReadDecimalText(text);
    KELSUN_FUZZ_CHECK(kelsun::DecimalTextToU8(text) == static_cast<std::uint8_t>(value));
    KELSUN_FUZZ_CHECK(kelsun::DecimalTextToU16(text) == static_cast<std::uint16_t>(value));
    KELSUN_FUZZ_CHECK(kelsun::ReadDecimalText(kelsun::DecimalText(value)) == value);

    // DecimalCode: any text gives a code or a fault; every code's text gives the code back.
    (void)kelsun::EncodeDecimal(text);
    if (size >= 2) {
        const auto code = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
        const kelsun::DecimalEncoding again = kelsun::EncodeDecimal(kelsun::DecodeDecimal(code));
        KELSUN_FUZZ_CHECK(again.fault == kelsun::DecimalFault::None && again.code == code);
    }
    return 0;
}
