#pragma once

#include <cstddef>

// Names of the register-table rows and ports, so that callers never spell a row as a bare number.
namespace kelsun {

// Index of a configurable device port, the first index of PortRegisterTable.
namespace PortIndex {
inline constexpr std::size_t DevicePort1 = 0; // "串口1", registers 0x1xxx
inline constexpr std::size_t DevicePort2 = 1; // "串口2", registers 0x2xxx
inline constexpr std::size_t SensorPort = 2;  // "--", the KT310-C register space 0x8xxx
} // namespace PortIndex

// Rows of PortRegisterTable (the same meaning for every port unless noted).
namespace PortRow {
inline constexpr std::size_t SerialParameters = 0;
inline constexpr std::size_t WorkMode = 1;
inline constexpr std::size_t TransferMode = 2;
inline constexpr std::size_t NetworkIp = 3;
inline constexpr std::size_t NetworkPort = 4;
inline constexpr std::size_t NetworkProtocol = 5;
inline constexpr std::size_t NetRegPkgSetting = 6;
inline constexpr std::size_t NetRegPkgContent = 7;
inline constexpr std::size_t HBPkgPeriod = 8;
inline constexpr std::size_t HBPkgResponseProcess = 9;
inline constexpr std::size_t HBPkgContent = 10;
// Device ports: PollCommand entries 0-5 in rows 12-17.
inline constexpr std::size_t PollCommandFirst = 12;
inline constexpr std::size_t PollCommandRows = 6;
// Sensor port: KT310OnlineTH head in row 12, attribute names 0-4 in rows 13-17.
inline constexpr std::size_t KT310FormatHead = 12;
inline constexpr std::size_t KT310AttributeNameFirst = 13;
inline constexpr std::size_t KT310AttributeNameRows = 5;
// Device ports: DeviceJson entries 0-7 in rows 18-25.
inline constexpr std::size_t DeviceJsonFirst = 18;
inline constexpr std::size_t DeviceJsonRows = 8;
// Sensor port: key names 0-3 in rows 22-25.
inline constexpr std::size_t KT310KeyNameFirst = 22;
inline constexpr std::size_t KT310KeyNameRows = 4;
// Device ports: JSONTemplate entries 0-7 in rows 26-33.
inline constexpr std::size_t JsonTemplateFirst = 26;
inline constexpr std::size_t JsonTemplateRows = 8;
// Sensor port: attribute values 0-4 in rows 26-30.
inline constexpr std::size_t KT310AttributeValueFirst = 26;
inline constexpr std::size_t KT310AttributeValueRows = 5;
inline constexpr std::size_t KeepAliveTime = 34;
inline constexpr std::size_t ClearSession = 35;
inline constexpr std::size_t ClientId = 36;
inline constexpr std::size_t User = 37;
inline constexpr std::size_t Password = 38;
inline constexpr std::size_t PublishTopic = 39;
inline constexpr std::size_t SubscribeTopic = 40;
inline constexpr std::size_t ThresholdSwitch = 41;
inline constexpr std::size_t TemperatureLimits = 42;
inline constexpr std::size_t HumidityLimits = 43;
} // namespace PortRow

// Rows of BroadcastRegisterTable.
namespace BroadcastRow {
inline constexpr std::size_t Restart = 0;
inline constexpr std::size_t FactoryReset = 1;
// WorkMode of a port: WorkModeFirst + port index.
inline constexpr std::size_t WorkModeFirst = 2;
// Modbus_Slave_Address of a port: SlaveAddressFirst + port index (the sensor port's row reaches
// the same register as device port 1's).
inline constexpr std::size_t SlaveAddressFirst = 5;
inline constexpr std::size_t DeviceId = 8;
inline constexpr std::size_t Identification = 11; // high byte Product, low byte Firmware
inline constexpr std::size_t DeviceImei = 12;
inline constexpr std::size_t DeviceSerialNumber = 13;
inline constexpr std::size_t SimImsi = 14;
inline constexpr std::size_t SimIccid = 15;
inline constexpr std::size_t SignalStrength = 16;
inline constexpr std::size_t Readings = 17; // temperature and humidity
inline constexpr std::size_t ConfigMode = 18;
inline constexpr std::size_t DeviceClass = 19; // device class and connected port
} // namespace BroadcastRow

} // namespace kelsun
