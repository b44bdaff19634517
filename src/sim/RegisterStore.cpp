/*
 * Keeps two flat arrays of 65536 words, one per register space, so that a 16-bit address is always
 * a valid index and needs no bounds check. Reads and writes alike pick their array through Values.
 */
#include "sim/RegisterStore.h"

#include <algorithm>

namespace kelsun {

namespace {
constexpr std::size_t AddressCount = 0x10000;
}

RegisterStore::RegisterStore() : holding_(AddressCount, 0), input_(AddressCount, 0) {}

std::vector<std::uint16_t>& RegisterStore::Values(RegisterSpace space) {
    return space == RegisterSpace::Holding ? holding_ : input_;
}

const std::vector<std::uint16_t>& RegisterStore::Values(RegisterSpace space) const {
    return space == RegisterSpace::Holding ? holding_ : input_;
}

std::uint16_t RegisterStore::Get(RegisterSpace space, std::uint16_t address) const {
    return Values(space)[address];
}

void RegisterStore::Set(RegisterSpace space, std::uint16_t address, std::uint16_t value) {
    Values(space)[address] = value;
}

void RegisterStore::SetBytes(RegisterSpace space, std::uint16_t first,
                             std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t>& values = Values(space);
    // Wider than 16 bits, so that stepping past 0xFFFF ends the loop instead of wrapping round to
    // register 0: four bytes stored from 0xFFFF fill that register and the last two are dropped.
    std::size_t address = first;
    for (std::size_t i = 0; i < bytes.size() && address < AddressCount; i += 2, ++address) {
        const std::uint8_t high = bytes[i];
        const std::uint8_t low = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        values[address] = static_cast<std::uint16_t>((high << 8) | low);
    }
}

void RegisterStore::ClearHolding() {
    std::fill(holding_.begin(), holding_.end(), 0);
}

} // namespace kelsun
