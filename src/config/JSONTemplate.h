#pragma once

#include "config/EntryTable.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// The eight JSON templates of a device port, each entry the 24 bytes of its register row:
//   0 key length m (at most 10), 1-10 key text, 11-12 register address (big-endian),
//   13 bits 0-3 data type and bits 6-7 decimal places, 14 data order,
//   15-16 A, 17-18 B, 19-20 TL, 21-22 TH (each a big-endian DecimalCode), 23 zero.
// Getters take the entry index; an index beyond kEntryCount reads as an all-zero entry.
class JSONTemplate {
public:
    using Table = EntryTable<8, 24>;
    using Entry = Table::Entry;
    static constexpr std::size_t kEntryCount = Table::kEntryCount;
    static constexpr std::size_t kEntrySize = Table::kEntrySize;
    // Where each part of an entry lies: the one layout that the record's getters and the page's
    // write image share. A, B, TL and TH follow each other from kAOffset, two bytes each.
    static constexpr std::size_t kKeyLengthOffset = 0;
    static constexpr std::size_t kKeyOffset = 1;
    static constexpr std::size_t kMaxKeyLength = 10;
    static constexpr std::size_t kRegisterAddressOffset = 11; // two bytes, high byte first
    static constexpr std::size_t kTypeOffset = 13;
    static constexpr std::size_t kDataOrderOffset = 14;
    static constexpr std::size_t kAOffset = 15;
    static constexpr std::size_t kBOffset = 17;
    static constexpr std::size_t kTLOffset = 19;
    static constexpr std::size_t kTHOffset = 21;
    static constexpr std::uint8_t kDataTypeBits = 0x0F;
    static constexpr unsigned kDecimalPlacesShift = 6;

    // Copies at most kEntrySize bytes over the start of entry i; false when i is out of range.
    bool SetEntry(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return entries_.Set(i, bytes);
    }

    Entry GetEntry(std::uint8_t i) const { return entries_.Get(i); }
    std::uint8_t GetKeyLength(std::uint8_t i) const;
    // Copies the key: the stored key length, cut to kMaxKeyLength and to output.size().
    // Returns the number of bytes copied.
    std::size_t CopyKey(std::uint8_t i, std::span<std::uint8_t> output) const;
    std::uint16_t GetRegisterAddress(std::uint8_t i) const;
    std::uint8_t GetDataType(std::uint8_t i) const;      // 0 uint16 ... 6 float32
    std::uint8_t GetDecimalPlaces(std::uint8_t i) const; // 0-3
    std::uint8_t GetDataOrder(std::uint8_t i) const;     // 0 ABCD ... 3 DCBA
    std::uint16_t GetA(std::uint8_t i) const;
    std::uint16_t GetB(std::uint8_t i) const;
    std::uint16_t GetTL(std::uint8_t i) const;
    std::uint16_t GetTH(std::uint8_t i) const;

    bool operator==(const JSONTemplate&) const = default;

private:
    Table entries_;
};

} // namespace kelsun
