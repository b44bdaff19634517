#pragma once

#include "sim/RegisterMap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {

// The values of every holding and input register of one device, zero until set. It knows nothing
// of the map: callers resolve aliases (RegisterMap::StorageAddress) and check access first.
class RegisterStore {
public:
    RegisterStore();

    std::uint16_t Get(RegisterSpace space, std::uint16_t address) const;
    void Set(RegisterSpace space, std::uint16_t address, std::uint16_t value);

    // Stores `bytes` from register `first` on, two bytes per register, high byte first; an odd
    // last byte fills the high byte of its register and the low byte becomes 0. Registers past
    // 0xFFFF are not written.
    void SetBytes(RegisterSpace space, std::uint16_t first, std::span<const std::uint8_t> bytes);

    // Every holding register back to 0; input registers keep their values.
    void ClearHolding();

private:
    std::vector<std::uint16_t>& Values(RegisterSpace space);
    const std::vector<std::uint16_t>& Values(RegisterSpace space) const;

    std::vector<std::uint16_t> holding_;
    std::vector<std::uint16_t> input_;
};

} // namespace kelsun
