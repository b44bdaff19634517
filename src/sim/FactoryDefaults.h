#pragma once

#include "sim/DeviceSettings.h"
#include "sim/RegisterStore.h"

#include <cstddef>
#include <cstdint>

namespace kelsun {

// Values of the configuration-mode switch (register 0xFFFF).
inline constexpr std::uint16_t ConfigModeOn = 0x0101;
inline constexpr std::uint16_t ConfigModeOff = 0x0100;

// Identity and readings the simulated devices report (input registers).
inline constexpr char SimulatedImei[] = "861234567890123";
inline constexpr char SimulatedImsi[] = "460041234567890";
inline constexpr char SimulatedIccid[] = "89860412345678901234";
inline constexpr std::uint8_t SimulatedSignalLevel = 23;
inline constexpr std::uint16_t SimulatedTemperature = 2500; // hundredths of a degree: 25.00
inline constexpr std::uint16_t SimulatedHumidity = 6000;    // hundredths of a percent: 60.00
inline constexpr std::uint32_t FactoryDeviceId = 0x12345678;

// The port index the device reports as connected: the requested one when the model has it,
// otherwise the model's usual port.
std::size_t ConnectedPort(const DeviceSettings& settings);

// Fills the input registers: product code and firmware, IMEI, serial number, IMSI, ICCID, signal
// level and, for measuring models, the readings.
void LoadIdentity(RegisterStore& store, const DeviceSettings& settings);

// Clears every holding register and sets the factory configuration of the model's ports, the
// slave addresses, the device ID, the device class register and configuration mode off.
void LoadFactoryDefaults(RegisterStore& store, const DeviceSettings& settings);

} // namespace kelsun
