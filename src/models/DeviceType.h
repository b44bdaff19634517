#pragma once

#include <cstdint>

namespace kelsun {

// A device model as the identification register names it (its product code). A code that no
// entry of the model table carries still identifies a device of the family, one the utility
// knows only by its common pages, so the enumeration is open: any byte converts to it.
enum class DeviceType : std::uint8_t {
    None = 0, // nobody answered identification
    Rv = 0x02,
    Rw = 0x04,
    Kt310B = 0xC1,
    Kt320 = 0xC2,
    Kt310C = 0xC3,
};

constexpr std::uint8_t ProductCodeOf(DeviceType type) {
    return static_cast<std::uint8_t>(type);
}

} // namespace kelsun
