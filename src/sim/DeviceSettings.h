#pragma once

#include "models/ModelTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelsun {

// Firmware numbers of the KT310-C that the utility treats differently: from the threshold
// firmware on the device reports thresholds.
inline constexpr std::uint8_t Kt310cOldFirmware = kKt310ThresholdFirmware - 1;
inline constexpr std::uint8_t Kt310cNewFirmware = kKt310ThresholdFirmware;

// How one simulated device is set up. Everything but the model has a sensible default.
struct DeviceSettings {
    DeviceType model = DeviceType::Kt320;
    // Firmware number in input register 0; the model's own number when not given.
    std::optional<std::uint8_t> firmware;
    // Port index (0..2) the utility is connected through; the model's usual port when not given
    // or when the model has no such port.
    std::optional<std::size_t> connectedPort;
    // Factory slave address of every port, 1..247 (any other value counts as 1).
    std::uint8_t slaveAddress = 1;
    // How long the device stays silent after a restart or a factory reset command.
    std::chrono::milliseconds restartSilence{1500};
    std::chrono::milliseconds resetSilence{1500};
    // Strict configuration mode: configuration registers are served only after the mode switch
    // (0xFFFF = 0x0101) and the device stays silent to them outside it, for tests of missing
    // replies. Off by default: every register is answered in any mode, as the identification's
    // slave-address and work-mode reads (sent before configuration mode) need.
    bool strictConfigMode = false;
    // The mode switch reads 0x0101 from the start; in strict mode this saves a manual client
    // the switch.
    bool startInConfigMode = false;
    // A holding register whose writes the device acknowledges but never stores, as a faulty
    // firmware might: only reading back after a write shows it.
    std::optional<std::uint16_t> ignoredRegister;
};

} // namespace kelsun
