#include "sim/FactoryDefaults.h"

#include "common/BigEndian.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/RegisterMap.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

namespace {

std::uint16_t BroadcastAddressOf(std::size_t row) {
    return BroadcastRegisterTable[row].address;
}

void SetText(RegisterStore& store, std::size_t row, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    store.SetBytes(RegisterSpace::Input, BroadcastAddressOf(row), std::span(bytes, text.size()));
}

bool HasPort(const ModelProfile& profile, std::size_t port) {
    return ((profile.portMask >> port) & 1U) != 0;
}

void LoadPortDefaults(RegisterStore& store, std::size_t port, std::uint8_t slaveAddress) {
    const auto& rows = PortRegisterTable[port];
    const auto setRow = [&](std::size_t row, std::span<const std::uint8_t> bytes) {
        store.SetBytes(RegisterSpace::Holding, rows[row].address, bytes);
    };
    // Baud-rate index 2 (9600), 8 data bits, no parity, 1 stop bit.
    setRow(PortRow::SerialParameters, std::array<std::uint8_t, 4>{2, 0, 0, 0});
    setRow(PortRow::NetworkIp, std::array<std::uint8_t, 4>{192, 168, 1, 10});
    store.Set(RegisterSpace::Holding, rows[PortRow::NetworkPort].address, 8080);
    // Registration packet: the device ID.
    store.Set(RegisterSpace::Holding, rows[PortRow::NetRegPkgSetting].address, 0x0100);
    store.Set(RegisterSpace::Holding, rows[PortRow::HBPkgPeriod].address, 60);
    store.Set(RegisterSpace::Holding, rows[PortRow::KeepAliveTime].address, 60);
    store.Set(RegisterSpace::Holding, RegisterMap::WorkModeRegister(port), 0);
    store.Set(RegisterSpace::Holding, RegisterMap::SlaveAddressRegister(port),
              static_cast<std::uint16_t>(slaveAddress << 8));
    if (port == PortIndex::SensorPort) {
        // Collect every 300 s, report every time, format 0, no extras.
        setRow(PortRow::KT310FormatHead, std::array<std::uint8_t, 6>{0x01, 0x2C, 1, 0, 0, 0});
        // Thresholds off; 0-40 degrees, 20-80 percent.
        setRow(PortRow::ThresholdSwitch, std::array<std::uint8_t, 2>{0, 0});
        setRow(PortRow::TemperatureLimits, std::array<std::uint8_t, 2>{0, 40});
        setRow(PortRow::HumidityLimits, std::array<std::uint8_t, 2>{20, 80});
    }
}

} // namespace

std::size_t ConnectedPort(const DeviceSettings& settings) {
    const ModelProfile& profile = ProfileOf(settings.model);
    if (settings.connectedPort && *settings.connectedPort < PortCount &&
        HasPort(profile, *settings.connectedPort)) {
        return *settings.connectedPort;
    }
    return profile.defaultPort;
}

void LoadIdentity(RegisterStore& store, const DeviceSettings& settings) {
    const ModelProfile& profile = ProfileOf(settings.model);
    const std::uint8_t firmware = settings.firmware.value_or(profile.defaultFirmware);
    store.Set(RegisterSpace::Input, BroadcastAddressOf(BroadcastRow::Identification),
              static_cast<std::uint16_t>((profile.productCode << 8) | firmware));
    SetText(store, BroadcastRow::DeviceImei, SimulatedImei);
    SetText(store, BroadcastRow::DeviceSerialNumber,
            "SN" + std::string(profile.name) + "0000000001");
    SetText(store, BroadcastRow::SimImsi, SimulatedImsi);
    SetText(store, BroadcastRow::SimIccid, SimulatedIccid);
    store.Set(RegisterSpace::Input, BroadcastAddressOf(BroadcastRow::SignalStrength),
              static_cast<std::uint16_t>(SimulatedSignalLevel << 8));
    if (profile.hasReadings) {
        const std::uint16_t readings = BroadcastAddressOf(BroadcastRow::Readings);
        store.Set(RegisterSpace::Input, readings, SimulatedTemperature);
        store.Set(RegisterSpace::Input, static_cast<std::uint16_t>(readings + 1),
                  SimulatedHumidity);
    }
}

void LoadFactoryDefaults(RegisterStore& store, const DeviceSettings& settings) {
    const ModelProfile& profile = ProfileOf(settings.model);
    store.ClearHolding();
    for (std::size_t port = 0; port < PortCount; ++port) {
        if (HasPort(profile, port)) {
            LoadPortDefaults(store, port, settings.slaveAddress);
        }
    }
    std::array<std::uint8_t, 4> deviceId{};
    WriteU16BE(deviceId.data(), static_cast<std::uint16_t>(FactoryDeviceId >> 16));
    WriteU16BE(deviceId.data() + 2, static_cast<std::uint16_t>(FactoryDeviceId & 0xFFFF));
    store.SetBytes(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::DeviceId), deviceId);

    const auto classByte = static_cast<std::uint8_t>(profile.deviceClass | ConnectedPort(settings));
    store.Set(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::DeviceClass),
              static_cast<std::uint16_t>((classByte << 8) | profile.sensorSeries));
    store.Set(RegisterSpace::Holding, BroadcastAddressOf(BroadcastRow::ConfigMode), ConfigModeOff);
}

} // namespace kelsun
