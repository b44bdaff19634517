#pragma once

#include "view/ConfigFields.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

class PageAccess;

// What a field's text must be to reach its register: one rule per kind of field, so that every
// page refuses the same text the same way.
enum class FieldKind : std::uint8_t {
    Decimal,  // a decimal number from `min` to `max` (blanks around it allowed)
    Text,     // at most `max` bytes
    Ipv4,     // four dotted octets 0-255
    HexBytes, // whole bytes as hex digits, at most `max` of them; with a `hexBoxId`, a text in
              // plain form (box clear) is the bytes themselves
};

// A field of a page, addressed by its control id, and the rule its text must keep.
struct FieldRule {
    int controlId;
    std::string_view label;
    FieldKind kind;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    int hexBoxId = 0;
};

// The rule of a page field, from its encoding and limits: numbers from their minimum to their
// limit, texts and contents up to their limit in bytes, IPv4 addresses as four octets; nothing
// for a field whose control cannot hold a wrong value (a list, a box).
std::optional<FieldRule> RuleOf(const ConfigField& field);

// The rules of the page's fields that its checks name (those with a label), in key order.
std::vector<FieldRule> PageFieldRules(int pageIndex);

// The field's value when its text is a decimal number within the field's range (blanks around
// it allowed); nothing for an empty, non-numeric or out-of-range text, which must never reach the
// device cut to the register's width.
std::optional<std::uint32_t> NumberFieldValue(const PageAccess& page, const FieldRule& field);

// The bytes of a hex-bytes field (in plain form the text's own bytes); nothing for an odd number
// of digits, a character that is no hex digit, or more bytes than the field holds.
std::optional<std::vector<std::uint8_t>> HexFieldValue(const PageAccess& page,
                                                       const FieldRule& field);

// The message for a field whose text breaks its rule, naming it and what it may hold; nothing
// when the text can be written.
std::optional<std::string> FieldProblem(const PageAccess& page, const FieldRule& field);

// Checks every field of a page before its first frame: the message for the first field that
// cannot be written, nothing when all can.
std::optional<std::string> FindFieldProblem(const PageAccess& page,
                                            std::span<const FieldRule> fields);

} // namespace kelsun
