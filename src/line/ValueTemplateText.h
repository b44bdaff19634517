#pragma once

#include "line/DeviceValues.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelsun {

// A value template taken apart: literal text and the placeholders between it.
struct TemplatePiece {
    enum class Kind : std::uint8_t { Text, Imei, SerialNumber, Counter };
    Kind kind = Kind::Text;
    GbkText text;           // Text: braces unescaped
    std::size_t digits = 0; // Counter: zero-padded to at least this many digits
};

struct ParsedTemplate {
    std::vector<TemplatePiece> pieces;
    std::string problem; // UTF-8, when the text is no template
};

// Reads {imei}, {sn}, {counter}, {counter:0N} (N 1-18), "{{" and "}}" in code-page-936 text;
// anything else in braces, a brace never closed or a lone "}" is a problem.
ParsedTemplate ParseTemplate(const GbkText& text);

bool HasPlaceholders(std::span<const TemplatePiece> pieces);
bool UsesCounter(std::span<const TemplatePiece> pieces);

struct FilledTemplate {
    GbkText value;
    std::string problem; // UTF-8: a placeholder the device or the line has nothing for
};
FilledTemplate FillTemplate(std::span<const TemplatePiece> pieces, const DeviceIdentity& identity,
                            std::optional<std::int64_t> counter);

// "[LineValues] Device_ID={imei}" for messages (UTF-8).
std::string TemplateName(const ValueTemplate& valueTemplate);

} // namespace kelsun
