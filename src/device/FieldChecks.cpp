#include "device/FieldChecks.h"

#include "common/AsciiText.h"
#include "view/PageAccess.h"

namespace kelsun {
namespace {

// The bounds in the order every range is written: lowest first.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
std::optional<std::uint32_t> ReadInRange(std::string_view text, std::uint32_t min,
                                         std::uint32_t max) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    text = TrimAsciiBlanks(text);
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10U + static_cast<std::uint64_t>(c - '0');
        if (value > max) {
            return std::nullopt;
        }
    }
    if (value < min) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::optional<std::uint32_t> NumberFieldValue(const PageAccess& page, const NumberField& field) {
    return ReadInRange(page.Text(field.controlId), field.min, field.max);
}

std::optional<std::string> FindFieldProblem(const PageAccess& page,
                                            std::span<const NumberField> numbers,
                                            std::span<const TextField> texts) {
    for (const NumberField& field : numbers) {
        if (!NumberFieldValue(page, field)) {
            return std::string(field.label) + " 须为 " + std::to_string(field.min) + "～" +
                   std::to_string(field.max) + " 之间的整数，本页未写入";
        }
    }
    for (const TextField& field : texts) {
        if (page.Text(field.controlId).size() > field.maxBytes) {
            return std::string(field.label) + " 最长 " + std::to_string(field.maxBytes) +
                   " 字节，本页未写入";
        }
    }
    return std::nullopt;
}

} // namespace kelsun
