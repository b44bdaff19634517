#pragma once

#include "common/GbkText.h"
#include "config/DecimalCode.h"
#include "config/JSONTemplate.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelsun {

// The four scaled values of a JSON template, in their byte order in the entry.
enum TemplateValue : std::size_t { kRatioA, kOffsetB, kLowerLimit, kUpperLimit, kValueCount };

// What the JSON template page's controls hold; list indexes are -1 when nothing is selected.
struct TemplateFields {
    GbkText key;
    GbkText registerAddress;                 // hex
    int dataType = -1;                       // 0 uint16 ... 6 float32
    int decimalPlaces = -1;                  // 0..3
    int dataOrder = -1;                      // 0 ABCD ... 3 DCBA
    std::array<GbkText, kValueCount> values; // decimal texts of A, B, TL, TH
    int templateIndex = 0;
};

// The write image: one template as the record stores it, then the template's index.
inline constexpr std::size_t kTemplateImageSize = JSONTemplate::kEntrySize + 1; // 25
using TemplateImage = std::array<std::uint8_t, kTemplateImageSize>;

struct TemplateBuild {
    TemplateImage image{};
    // The first value that has no DecimalCode, and why; the image is meaningless while it is set.
    std::optional<TemplateValue> refusedValue;
    DecimalFault refusal = DecimalFault::None;
    // The register address holds a character that is no hex digit; the image is meaningless.
    bool registerRefused = false;

    bool Refused() const { return registerRefused || refusedValue.has_value(); }
};

// BuildTemplateImage: key length and key (at most 10 bytes, never half a double-byte
// character), the register address from the last four characters of its text (short texts
// with leading zeros; refused when a character is no hex digit), 64 x decimal places + data type,
// the data order, A, B, TL and TH as big-endian DecimalCodes, a zero byte and the template index. A
// list without a selection keeps the bits that `stored` (the template as the record holds it) has
// for it.
TemplateBuild BuildTemplateImage(const TemplateFields& fields, const JSONTemplate::Entry& stored);

} // namespace kelsun
