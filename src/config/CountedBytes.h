#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// A length byte followed by up to kCapacity content bytes: the layout of the registration and
// heartbeat packet registers, so a reply can be stored as it arrives.
// Invariant: Length() <= kCapacity.
class CountedBytes {
public:
    static constexpr std::size_t kCapacity = 128;

    // `buffer` starts with the length byte. The length is cut to kCapacity and to the bytes the
    // buffer really holds after it, so a short or overlong reply never reads or writes past a
    // field. An empty buffer (no length byte) leaves the field unchanged and returns false.
    bool Assign(std::span<const std::uint8_t> buffer);

    std::uint8_t Length() const { return length_; }

    // Copies the content (without the length byte) into `output`, at most output.size() bytes;
    // returns the number of bytes copied. Give kCapacity bytes of room to always get it all.
    std::size_t CopyContent(std::span<std::uint8_t> output) const;

    bool operator==(const CountedBytes&) const = default;

private:
    std::uint8_t length_ = 0;
    std::array<std::uint8_t, kCapacity> content_{};
};

} // namespace kelsun
