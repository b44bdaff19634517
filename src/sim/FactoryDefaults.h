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

// The first firmware number whose poll commands carry a report count (the poll page sends 0
// below it), so the factory commands of older firmware hold 0 there.
inline constexpr std::uint8_t FirstFirmwareWithReportCount = 24;

// The port index the device reports as connected: the requested one when the model has it,
// otherwise the model's usual port.
std::size_t ConnectedPort(const DeviceSettings& settings);

// Fills the input registers: product code and firmware, IMEI, serial number, IMSI, ICCID, signal
// level and, for measuring models, the readings.
void LoadIdentity(RegisterStore& store, const DeviceSettings& settings);

// Clears every holding register and sets the model's factory contents: the slave addresses, the
// device ID, the device class register, configuration mode off, and for each of the model's ports
// contents that every page of the utility can show, each in the encoding its page reads and
// writes:
//
// - device ports ("串口1", "串口2"): serial parameters, work mode, server address and port,
//   registration and heartbeat contents, transfer-mode flags, MQTT client ID, user, password and
//   topics, three poll commands (Modbus read requests with their CRC), three JSON devices and four
//   JSON templates with DecimalCode scaling and limits. Port 1 reports in active-command mode over
//   MQTT with JSON reports, port 2 in transparent mode over TCP with Modbus JSON downstream, so
//   both show every page they can have. The RV sensor, whose reading takes no JSON pages, reports
//   its poll commands as pass-through over TCP and UDP.
// - the KT310-C sensor port ("--"): the same network rows, the reporting format (JSON with time
//   stamp and device ID, four key names, attributes of the types device ID, custom with GBK text
//   and firmware version) and threshold reporting on with its limits.
void LoadFactoryDefaults(RegisterStore& store, const DeviceSettings& settings);

} // namespace kelsun
