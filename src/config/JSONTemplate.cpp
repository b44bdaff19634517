/*
 * Decodes single fields from the 24-byte template rows. Each getter fetches its row through
 * GetEntry, so an index of 8 or more gives zeros and an empty key without a check here. A, B, TL
 * and TH are returned as raw codes, not as numbers.
 */
#include "config/JSONTemplate.h"

#include "common/BigEndian.h"

#include <algorithm>

namespace kelsun {

static_assert(JSONTemplate::kKeyOffset + JSONTemplate::kMaxKeyLength ==
              JSONTemplate::kRegisterAddressOffset);
// TH fills bytes 21-22, and the one zero byte after it completes the 24.
static_assert(JSONTemplate::kTHOffset + 2 + 1 == JSONTemplate::kEntrySize);

std::uint8_t JSONTemplate::GetKeyLength(std::uint8_t i) const {
    return GetEntry(i)[kKeyLengthOffset];
}

std::size_t JSONTemplate::CopyKey(std::uint8_t i, std::span<std::uint8_t> output) const {
    const Entry entry = GetEntry(i);
    // SetEntry stores the length byte unchecked, so it is cut here: a stored 15 copies 10 bytes
    // and stops before the register address.
    const std::size_t count =
        std::min({static_cast<std::size_t>(entry[kKeyLengthOffset]), kMaxKeyLength, output.size()});
    std::copy_n(entry.begin() + kKeyOffset, count, output.begin());
    return count;
}

std::uint16_t JSONTemplate::GetRegisterAddress(std::uint8_t i) const {
    // GetEntry returns a temporary copy, which lives until the end of this full expression; the
    // pointer must not be kept beyond the call.
    return ReadU16BE(&GetEntry(i)[kRegisterAddressOffset]);
}

std::uint8_t JSONTemplate::GetDataType(std::uint8_t i) const {
    return GetEntry(i)[kTypeOffset] & kDataTypeBits;
}

std::uint8_t JSONTemplate::GetDecimalPlaces(std::uint8_t i) const {
    // The shift alone isolates bits 6-7 of a byte, so no mask is needed: 0x86 gives 2.
    return static_cast<std::uint8_t>(GetEntry(i)[kTypeOffset] >> kDecimalPlacesShift);
}

std::uint8_t JSONTemplate::GetDataOrder(std::uint8_t i) const {
    return GetEntry(i)[kDataOrderOffset];
}

std::uint16_t JSONTemplate::GetA(std::uint8_t i) const {
    return ReadU16BE(&GetEntry(i)[kAOffset]);
}

std::uint16_t JSONTemplate::GetB(std::uint8_t i) const {
    return ReadU16BE(&GetEntry(i)[kBOffset]);
}

std::uint16_t JSONTemplate::GetTL(std::uint8_t i) const {
    return ReadU16BE(&GetEntry(i)[kTLOffset]);
}

std::uint16_t JSONTemplate::GetTH(std::uint8_t i) const {
    return ReadU16BE(&GetEntry(i)[kTHOffset]);
}

} // namespace kelsun
