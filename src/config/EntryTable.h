#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// A fixed number of fixed-size byte entries, each holding exactly the bytes of one register row.
// The sub-records build on it so that every entry list shares one bounds rule: an index beyond
// the table never touches memory, it is refused on writes and reads as an all-zero entry.
template <std::size_t Count, std::size_t Size> class EntryTable {
public:
    static constexpr std::size_t kEntryCount = Count;
    static constexpr std::size_t kEntrySize = Size;
    using Entry = std::array<std::uint8_t, Size>;

    // Copies `bytes` over the start of entry `index`, at most kEntrySize bytes; the rest of the
    // entry keeps its bytes. Returns false and changes nothing when index >= kEntryCount.
    bool Set(std::size_t index, std::span<const std::uint8_t> bytes) {
        if (index >= Count) {
            return false;
        }
        std::copy_n(bytes.begin(), std::min(bytes.size(), Size), entries_[index].begin());
        return true;
    }

    // Entry `index`, or an all-zero entry when index >= kEntryCount.
    const Entry& Get(std::size_t index) const { return index < Count ? entries_[index] : kNoEntry; }

    bool operator==(const EntryTable&) const = default;

private:
    static constexpr Entry kNoEntry{};
    std::array<Entry, Count> entries_{};
};

} // namespace kelsun
