#pragma once

#include "config/EntryTable.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// The eight JSON device entries of a device port, two bytes each: byte 0 the Modbus address of
// an attached device, byte 1 its template selection (bit k set: template k + 1 is used).
// Getters take the entry index; an index beyond kEntryCount reads as an all-zero entry.
class DeviceJson {
public:
    using Table = EntryTable<8, 2>;
    using Entry = Table::Entry;
    static constexpr std::size_t kEntryCount = Table::kEntryCount;
    static constexpr std::size_t kEntrySize = Table::kEntrySize;

    // Copies at most kEntrySize bytes over the start of entry i; false when i is out of range.
    bool SetEntry(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return entries_.Set(i, bytes);
    }

    Entry GetEntry(std::uint8_t i) const { return entries_.Get(i); }
    std::uint8_t GetAddress(std::uint8_t i) const { return GetEntry(i)[0]; }
    std::uint8_t GetTemplateSelection(std::uint8_t i) const { return GetEntry(i)[1]; }

    bool operator==(const DeviceJson&) const = default;

private:
    Table entries_;
};

} // namespace kelsun
