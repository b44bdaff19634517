#include "config/JSONTemplate.h"

#include "common/BigEndian.h"

#include <algorithm>

namespace kelsun {

namespace {
constexpr std::size_t kKeyLengthOffset = 0;
constexpr std::size_t kRegisterAddressOffset = 11;
constexpr std::size_t kTypeOffset = 13;
constexpr std::size_t kDataOrderOffset = 14;
constexpr std::size_t kAOffset = 15;
constexpr std::size_t kBOffset = 17;
constexpr std::size_t kTLOffset = 19;
constexpr std::size_t kTHOffset = 21;
static_assert(JSONTemplate::kKeyOffset + JSONTemplate::kMaxKeyLength == kRegisterAddressOffset);
static_assert(kTHOffset + 2 + 1 == JSONTemplate::kEntrySize);

constexpr std::uint8_t kDataTypeBits = 0x0F;
constexpr unsigned kDecimalPlacesShift = 6;
} // namespace

std::uint8_t JSONTemplate::GetKeyLength(std::uint8_t i) const {
    return GetEntry(i)[kKeyLengthOffset];
}

std::size_t JSONTemplate::CopyKey(std::uint8_t i, std::span<std::uint8_t> output) const {
    const Entry entry = GetEntry(i);
    const std::size_t count =
        std::min({static_cast<std::size_t>(entry[kKeyLengthOffset]), kMaxKeyLength, output.size()});
    std::copy_n(entry.begin() + kKeyOffset, count, output.begin());
    return count;
}

std::uint16_t JSONTemplate::GetRegisterAddress(std::uint8_t i) const {
    return ReadU16BE(&GetEntry(i)[kRegisterAddressOffset]);
}

std::uint8_t JSONTemplate::GetDataType(std::uint8_t i) const {
    return GetEntry(i)[kTypeOffset] & kDataTypeBits;
}

std::uint8_t JSONTemplate::GetDecimalPlaces(std::uint8_t i) const {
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
