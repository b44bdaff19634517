#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

// The byte and text helpers of the tool window. Texts are code page 936 bytes.

// The sum of the bytes modulo 256, negated modulo 256 (0 when the sum is 0): appended to a frame,
// it makes the byte sum of the whole frame 0.
std::uint8_t NegatedByteSum(std::span<const std::uint8_t> bytes);

// The first two characters of `text` as two hex digits, by the digit rule of HexTextToBytes
// (a non-hex character counts 32); nothing when the text has fewer than two characters.
std::optional<std::uint8_t> HexPairByte(std::string_view text);

// One blank after every second character except at the end: "AABBCC" gives "AA BB CC".
std::string GroupHexPairs(std::string_view text);

// Whether the text is exactly `digits` hex digits (either case) and nothing else.
bool IsHexDigits(std::string_view text, std::size_t digits);

// The text without its blanks (" "); other white space stays.
std::string RemoveBlanks(std::string_view text);

// The check digit of a seven-character device number: each character's decimal value (a
// non-digit counts 0), s = 1 + their sum modulo 256, d = (s mod 10 + s div 10) mod 10.
// Nothing unless the text has exactly seven characters.
std::optional<int> DeviceNumberCheckDigit(std::string_view text);

} // namespace kelsun
