#include "line/ValueTemplateText.h"

#include "common/Cp936Text.h"
#include "common/DecimalText.h"
#include "view/ConfigFields.h"

#include <algorithm>

namespace kelsun {

namespace {

using Kind = TemplatePiece::Kind;

// This limits the padding, not the counter: a value with more digits is still written in full.
constexpr std::size_t kMaxCounterDigits = 18;
constexpr std::string_view kPlaceholders =
    "use {imei}, {sn}, {counter} or {counter:0N} (N 1-18), and {{ or }} for a brace";

// A lead byte of a code-page-936 double-byte character, whose second byte may be a brace.
bool IsLeadByte(char c) {
    // Compared as unsigned, since a plain char may be negative for these bytes.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

std::optional<TemplatePiece> Placeholder(std::string_view name) {
    if (name == "imei") {
        return TemplatePiece{Kind::Imei, {}, 0};
    }
    if (name == "sn") {
        return TemplatePiece{Kind::SerialNumber, {}, 0};
    }
    if (name == "counter") {
        return TemplatePiece{Kind::Counter, {}, 0};
    }
    constexpr std::string_view kPadded = "counter:0";
    if (!name.starts_with(kPadded)) {
        return std::nullopt;
    }
    // What follows the fixed zero is the width: "counter:06" leaves "6" and "counter:018" leaves
    // "18". "counter:0", "counter:006" and "counter:019" are refused. The limit of two digits also
    // keeps the number read below small.
    const std::string_view digits = name.substr(kPadded.size());
    if (digits.empty() || digits.size() > 2 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(ReadDecimalText(digits));
    if (count > kMaxCounterDigits) {
        return std::nullopt;
    }
    return TemplatePiece{Kind::Counter, {}, count};
}

} // namespace

ParsedTemplate ParseTemplate(const GbkText& templateText) {
    // Taken apart byte by byte: braces are ASCII, and a double-byte character is kept whole.
    const std::string_view text = templateText.Bytes();
    ParsedTemplate parsed;
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty()) {
            parsed.pieces.push_back({Kind::Text, GbkText(literal), 0});
            literal.clear();
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        const bool doubled = at + 1 < text.size() && text[at + 1] == c;
        if (IsLeadByte(c) && at + 1 < text.size()) {
            literal += text.substr(at, 2);
            at += 2;
        } else if ((c == '{' || c == '}') && doubled) {
            literal += c;
            at += 2;
        } else if (c == '}') {
            parsed.problem = "a lone \"}\": " + std::string(kPlaceholders);
            return parsed;
        } else if (c == '{') {
            const std::size_t close = text.find('}', at + 1);
            if (close == std::string_view::npos) {
                parsed.problem = "a \"{\" never closed: " + std::string(kPlaceholders);
                return parsed;
            }
            const std::string_view name = text.substr(at + 1, close - at - 1);
            const std::optional<TemplatePiece> placeholder = Placeholder(name);
            if (!placeholder) {
                parsed.problem = "unknown placeholder {" + Cp936ToUtf8(GbkText(name)) +
                                 "}: " + std::string(kPlaceholders);
                return parsed;
            }
            flush();
            parsed.pieces.push_back(*placeholder);
            at = close + 1;
        } else {
            literal += c;
            ++at;
        }
    }
    flush();
    return parsed;
}

bool HasPlaceholders(std::span<const TemplatePiece> pieces) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const TemplatePiece& piece) { return piece.kind != Kind::Text; });
}

bool UsesCounter(std::span<const TemplatePiece> pieces) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const TemplatePiece& piece) { return piece.kind == Kind::Counter; });
}

FilledTemplate FillTemplate(std::span<const TemplatePiece> pieces, const DeviceIdentity& identity,
                            std::optional<std::int64_t> counter) {
    // The counter's digits are ASCII, which code page 936 holds byte for byte.
    std::string value;
    for (const TemplatePiece& piece : pieces) {
        switch (piece.kind) {
        case Kind::Text:
            value += piece.text.Bytes();
            break;
        case Kind::Imei:
            if (identity.imei.Empty()) {
                return {{}, "the device reported no IMEI for {imei}"};
            }
            value += identity.imei.Bytes();
            break;
        case Kind::SerialNumber:
            if (identity.serialNumber.Empty()) {
                return {{}, "the device reported no serial number for {sn}"};
            }
            value += identity.serialNumber.Bytes();
            break;
        case Kind::Counter: {
            if (!counter) {
                return {{}, "no counter value was given"};
            }
            const std::string digits = DecimalText(*counter);
            value.append(piece.digits > digits.size() ? piece.digits - digits.size() : 0, '0');
            value += digits;
            break;
        }
        }
    }
    return {GbkText(value), {}};
}

std::string TemplateName(const ValueTemplate& valueTemplate) {
    return "[LineValues] " +
           std::string(ConfigKeyName(valueTemplate.key.section, valueTemplate.key.key)) + "=" +
           Cp936ToUtf8(valueTemplate.text);
}

} // namespace kelsun
