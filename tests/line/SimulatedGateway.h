#pragma once

// Simulated gateways for the line's tests, in the test program and in a helper process of its own.

#include "config/DeviceConfig.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/DeviceSimulator.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelsun::testing {

// Long enough for any step of a run on a loaded machine; the runs end on events long before.
inline constexpr std::chrono::seconds kBound{60};

inline void SetImei(DeviceSimulator& device, const std::string& imei) {
    std::string bytes = imei;
    bytes.resize(DeviceConfig::kImeiSize, '\0');
    const std::uint16_t first = BroadcastRegisterTable[BroadcastRow::DeviceImei].address;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        device.SetRegister(RegisterSpace::Input, static_cast<std::uint16_t>(first + i / 2),
                           static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[i]) << 8) |
                                                      static_cast<std::uint8_t>(bytes[i + 1])));
    }
}

// Frames that set something: writes (functions 6 and 16) to any register but the
// configuration-mode switch, which identification and reading send too.
inline std::size_t SettingWrites(const DeviceSimulator& device) {
    std::size_t count = 0;
    for (const auto& frame : device.ReceivedFrames()) {
        const bool write = frame.at(1) == 6 || frame.at(1) == 16;
        const bool modeSwitch = frame.at(2) == 0xFF && frame.at(3) == 0xFF;
        count += write && !modeSwitch ? 1 : 0;
    }
    return count;
}

inline bool WaitForFirstSettingWrite(const DeviceSimulator& device) {
    for (std::size_t seen = 1; device.WaitForReceivedFrames(seen, kBound); ++seen) {
        if (SettingWrites(device) > 0) {
            return true;
        }
    }
    return false;
}

} // namespace kelsun::testing
