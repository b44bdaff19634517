#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

class PageAccess;

// A decimal field of a page and the values its register can hold.
struct NumberField {
    int controlId;
    std::string_view label;
    std::uint32_t min;
    std::uint32_t max;
};

// A text field of a page and the most bytes its register row leaves for it.
struct TextField {
    int controlId;
    std::string_view label;
    std::size_t maxBytes;
};

// The field's value when its text is a decimal number within the field's range (blanks around
// it allowed); nothing for an empty, non-numeric or out-of-range text, which must never reach the
// device cut to the register's width.
std::optional<std::uint32_t> NumberFieldValue(const PageAccess& page, const NumberField& field);

// Checks every field of a page before its first frame. Returns the message for the first field
// that cannot be written, naming it and what it may hold; nothing when all fields can be written.
std::optional<std::string> FindFieldProblem(const PageAccess& page,
                                            std::span<const NumberField> numbers,
                                            std::span<const TextField> texts = {});

} // namespace kelsun
