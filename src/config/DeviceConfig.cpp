/*
 * Holds the checked setters of the device record. Whole-field writes share one helper that either
 * replaces the array or leaves it alone. The stored port index picks the port SetNetwork_IP writes
 * to, so SetCOM_NO has to come first when another port is meant.
 */
#include "config/DeviceConfig.h"

#include <algorithm>

namespace kelsun {

namespace {
// N is deduced from the field, so each setter is held to its own field's width: for the 4-byte
// Device_ID, 6 bytes store the first 4 and 3 bytes are refused.
template <std::size_t N>
bool AssignWhole(std::array<std::uint8_t, N>& field, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < N) {
        return false;
    }
    std::copy_n(bytes.begin(), N, field.begin());
    return true;
}
} // namespace

bool DeviceConfig::SetCOM_NO(std::uint8_t port) {
    // Port() indexes ports_ without a check and relies on this one: 0 to 2 pass, 3 is refused and
    // the earlier selection stays.
    if (port >= kPortCount) {
        return false;
    }
    COM_NO_ = port;
    return true;
}

bool DeviceConfig::SetDevice_ID(std::span<const std::uint8_t> bytes) {
    return AssignWhole(Device_ID_, bytes);
}

bool DeviceConfig::SetDevice_IMEI(std::span<const std::uint8_t> bytes) {
    return AssignWhole(Device_IMEI_, bytes);
}

bool DeviceConfig::SetDevice_SN(std::span<const std::uint8_t> bytes) {
    return AssignWhole(Device_SN_, bytes);
}

bool DeviceConfig::SetSIM_IMSI(std::span<const std::uint8_t> bytes) {
    return AssignWhole(SIM_IMSI_, bytes);
}

bool DeviceConfig::SetSIM_ICCID(std::span<const std::uint8_t> bytes) {
    return AssignWhole(SIM_ICCID_, bytes);
}

bool DeviceConfig::SetSignalStrength(std::span<const std::uint8_t> bytes) {
    return AssignWhole(SignalStrength_, bytes);
}

bool DeviceConfig::SetThresholdSwitch(std::span<const std::uint8_t> bytes) {
    return AssignWhole(ThresholdSwitch_, bytes);
}

bool DeviceConfig::SetTemperatureLimits(std::span<const std::uint8_t> bytes) {
    return AssignWhole(TemperatureLimits_, bytes);
}

bool DeviceConfig::SetHumidityLimits(std::span<const std::uint8_t> bytes) {
    return AssignWhole(HumidityLimits_, bytes);
}

// Goes by the given port and leaves the COM_NO selection alone.
std::optional<std::uint8_t> DeviceConfig::GetModbus_Slave_Address(std::uint8_t port) const {
    if (port >= kPortCount) {
        return std::nullopt;
    }
    return ports_[port].Modbus_Slave_Address;
}

bool DeviceConfig::SetNetwork_IP(std::span<const std::uint8_t> octets) {
    return AssignWhole(Port().Network_IP, octets);
}

} // namespace kelsun
