#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

// Turns hex digits into bytes, two characters per byte from the left.
// A text of odd length produces nothing and returns 0, leaving `output` untouched.
// Any character that is not a hex digit (a blank too) counts as the value 32, so a
// mistyped digit yields a predictable (if unusual) byte rather than a refusal; callers
// that must refuse such text check it before calling.
// The caller provides room for text.size() / 2 bytes. Returns the number of bytes written.
std::size_t HexTextToBytes(std::string_view text, std::uint8_t* output);

// Whether every character is a hex digit ("0"-"9", "A"-"F", "a"-"f"); true for an empty text.
bool IsHexText(std::string_view text);

// Each byte as two upper-case hex digits, no separators.
std::string BytesToHexText(std::span<const std::uint8_t> bytes);

// Each character's code as two lower-case hex digits; a code below 0x10 becomes a blank
// followed by one digit, so every character gives exactly two characters.
std::string AsciiToHexText(std::string_view text);

// Reads the text in pieces of two characters (a last single character is a piece of its
// own); each piece is read as a hex number (leading white space skipped, reading stops at
// the first non-digit, a sign included, nothing readable gives 0) and becomes one character.
std::string HexTextToAscii(std::string_view text);

} // namespace kelsun
