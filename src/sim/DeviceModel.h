#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelsun {

// The members of the device family the simulator can play.
enum class DeviceModel { Kt320, Kt310B, Kt310C, Rv, Rw };

// What tells one model from another on the wire. The utility identifies a device from the
// product code (input register 0, high byte) and the class register 0xFFC1: bits 7-5 of its high
// byte are the device class, bits 1-0 the port the utility is connected through, and for class 4
// bits 1-0 of its low byte tell the sensor series apart.
struct ModelProfile {
    DeviceModel model;
    std::string_view name;        // command-line name
    std::uint8_t productCode;     // input register 0, high byte
    std::uint8_t defaultFirmware; // input register 0, low byte
    std::uint8_t deviceClass;     // 0xFFC1 high byte, bits 7-5 (already shifted into place)
    std::uint8_t sensorSeries;    // 0xFFC1 low byte, bits 1-0
    std::uint8_t portMask;        // bit p set: port index p has its register space
    std::size_t defaultPort;      // port index the utility is connected through
    bool hasReadings;             // temperature and humidity at input registers 0x1000-0x1001
};

namespace device_class {
inline constexpr std::uint8_t Gateway = 0x00;        // class 0: the product code decides
inline constexpr std::uint8_t NbIotSensor = 0x40;    // class 2: KT310-C
inline constexpr std::uint8_t WirelessSensor = 0x80; // class 4: RV or RW by the series bits
} // namespace device_class

namespace sensor_series {
inline constexpr std::uint8_t Rw = 0;
inline constexpr std::uint8_t Rv = 1;
} // namespace sensor_series

// Firmware numbers of the KT310-C that the utility treats differently: from 23 on the device
// reports thresholds.
inline constexpr std::uint8_t Kt310cOldFirmware = 22;
inline constexpr std::uint8_t Kt310cNewFirmware = 23;

inline constexpr std::uint8_t DevicePortsMask = 0b011; // "串口1" and "串口2"
inline constexpr std::uint8_t SensorPortMask = 0b100;  // "--"

inline constexpr std::array<ModelProfile, 5> ModelProfiles{{
    {DeviceModel::Kt320, "kt320", 0xC2, 30, device_class::Gateway, 0, DevicePortsMask, 0, false},
    {DeviceModel::Kt310B, "kt310b", 0xC1, 30, device_class::Gateway, 0, DevicePortsMask, 0, true},
    {DeviceModel::Kt310C, "kt310c", 0xC3, Kt310cNewFirmware, device_class::NbIotSensor, 0,
     SensorPortMask, 2, true},
    {DeviceModel::Rv, "rv", 0x02, 10, device_class::WirelessSensor, sensor_series::Rv,
     DevicePortsMask, 0, true},
    {DeviceModel::Rw, "rw", 0x04, 10, device_class::WirelessSensor, sensor_series::Rw,
     DevicePortsMask, 0, true},
}};

constexpr bool ModelProfilesAreSound() {
    for (std::size_t i = 0; i < ModelProfiles.size(); ++i) {
        const ModelProfile& profile = ModelProfiles[i];
        const bool inOrder = static_cast<std::size_t>(profile.model) == i;
        const bool portPresent = ((profile.portMask >> profile.defaultPort) & 1U) != 0;
        const bool classOnly = (profile.deviceClass & 0x1F) == 0 && profile.sensorSeries <= 3;
        if (!inOrder || !portPresent || !classOnly) {
            return false;
        }
    }
    return true;
}
static_assert(ModelProfilesAreSound());

// The profile of a model; every enumerator has one.
const ModelProfile& ProfileOf(DeviceModel model);

// The model named `name` on the command line ("kt320", "kt310b", "kt310c", "rv", "rw"), or
// nothing for any other text.
std::optional<DeviceModel> ParseDeviceModel(std::string_view name);

} // namespace kelsun
