/*
 * Packs the template page's fields into one template entry followed by the template index. Lists
 * without a selection take their part from the stored entry. The work stops at the first refused
 * register address or value, and the build then holds an incomplete image, so a caller must look
 * at the refusal before using it.
 */
#include "view/TemplateImage.h"

#include "common/BigEndian.h"
#include "common/HexText.h"
#include "view/TextFields.h"

#include <algorithm>

namespace kelsun {

namespace {

constexpr std::size_t kIndexOffset = JSONTemplate::kEntrySize;
// The values take two bytes each and end one byte before the entry does; a layout change that
// breaks this stops compilation.
static_assert(JSONTemplate::kAOffset + 2 * kValueCount + 1 == JSONTemplate::kEntrySize);

// Type and decimal places share a byte but fall back separately, so choosing a new type alone
// keeps the stored places.
std::uint8_t TypeByte(const TemplateFields& fields, std::uint8_t stored) {
    const int type = fields.dataType >= 0 ? fields.dataType : stored & JSONTemplate::kDataTypeBits;
    const int places = fields.decimalPlaces >= 0 ? fields.decimalPlaces
                                                 : stored >> JSONTemplate::kDecimalPlacesShift;
    return static_cast<std::uint8_t>((places << JSONTemplate::kDecimalPlacesShift) + type);
}

} // namespace

TemplateBuild BuildTemplateImage(const TemplateFields& fields, const JSONTemplate::Entry& stored) {
    TemplateBuild build;
    TemplateImage& image = build.image;

    const std::string_view key = FitGbkText(fields.key.Bytes(), JSONTemplate::kMaxKeyLength);
    // The length comes from the fitted key, not the typed one, so it matches the bytes copied
    // next.
    image[JSONTemplate::kKeyLengthOffset] = static_cast<std::uint8_t>(key.size());
    std::copy(key.begin(), key.end(), &image[JSONTemplate::kKeyOffset]);

    const std::string& registerAddress = fields.registerAddress.Bytes();
    if (!IsHexText(registerAddress)) {
        build.registerRefused = true;
        return build;
    }
    // Only the last four digits count, giving two bytes: "10003" is stored as 00 03.
    HexTextToBytes(LastCharacters(registerAddress, 4),
                   &image[JSONTemplate::kRegisterAddressOffset]);
    image[JSONTemplate::kTypeOffset] = TypeByte(fields, stored[JSONTemplate::kTypeOffset]);
    image[JSONTemplate::kDataOrderOffset] = fields.dataOrder >= 0
                                                ? static_cast<std::uint8_t>(fields.dataOrder)
                                                : stored[JSONTemplate::kDataOrderOffset];

    for (std::size_t v = 0; v < kValueCount; ++v) {
        const DecimalEncoding value = EncodeDecimal(fields.values[v].Bytes());
        if (value.fault != DecimalFault::None) {
            // The loop index is cast directly, so TemplateValue must list the values in the order
            // of fields.values.
            build.refusedValue = static_cast<TemplateValue>(v);
            build.refusal = value.fault;
            return build;
        }
        // Value v goes to kAOffset + 2v, high byte first; the third value starts 4 bytes in.
        WriteU16BE(&image[JSONTemplate::kAOffset + 2 * v], value.code);
    }
    image[kIndexOffset] = static_cast<std::uint8_t>(fields.templateIndex);
    return build;
}

} // namespace kelsun
