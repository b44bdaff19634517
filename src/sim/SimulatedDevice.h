#pragma once

#include "sim/DeviceSettings.h"
#include "sim/RegisterMap.h"
#include "sim/RegisterStore.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelsun {

// Exception codes a Modbus slave answers with.
namespace modbus_exception {
inline constexpr std::uint8_t IllegalFunction = 1;
inline constexpr std::uint8_t IllegalDataAddress = 2;
inline constexpr std::uint8_t IllegalDataValue = 3;
} // namespace modbus_exception

// One device of the family as a Modbus RTU slave, without any transport: it takes a received
// frame and the time, and gives the reply.
//
// Addressing: it answers its own slave address (that of the port it is connected through) and the
// family's broadcast address 0xFF, replying with the address it was called by; a write to the
// Modbus broadcast address 0 is carried out without reply. Functions 3, 4, 6 and 16; any other
// function gets exception 1, registers it does not have exception 2, a bad quantity or a value
// a register refuses exception 3 (nothing of such a write is stored).
//
// Configuration mode: 0xFFFF = 0x0101 switches it on, 0x0100 off, as do restart and reset. By
// default the device answers every register in any mode. With DeviceSettings::strictConfigMode,
// outside configuration mode it serves only the identification (input registers), the device
// class (0xFFC1), the mode switch and the restart and factory-reset commands, and stays silent to
// everything else.
//
// Its registers start with the model's factory contents (FactoryDefaults.h), which a factory reset
// brings back.
//
// An RV sensor also acknowledges the RV remote configuration frame (RvRemoteConfig.h); other
// models stay silent to it.
//
// Restart (0x0000 = 0) and factory reset (0x0001 = 0) are answered, then the device is silent for
// the configured time; a reset restores the factory configuration.
class SimulatedDevice {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit SimulatedDevice(const DeviceSettings& settings);

    // The reply to `frame` received at `now`, or nothing when the device stays silent (frame too
    // short or malformed, bad CRC, another address, silent period, configuration mode needed in
    // strict mode).
    std::optional<std::vector<std::uint8_t>> Handle(std::span<const std::uint8_t> frame,
                                                    TimePoint now);

    bool InConfigMode() const;
    void SetConfigMode(bool on);
    // Whether requests at `now` go unanswered because of a restart or reset.
    bool IsSilent(TimePoint now) const;
    // The address the device answers besides 0xFF.
    std::uint8_t SlaveAddress() const;
    std::size_t ConnectedPort() const { return connectedPort_; }
    const DeviceSettings& Settings() const { return settings_; }

    // Direct register access for tests and tools, bypassing the map and the mode (aliases are
    // resolved: the work mode of a port reads the same through either of its registers).
    std::uint16_t Register(RegisterSpace space, std::uint16_t address) const;
    void SetRegister(RegisterSpace space, std::uint16_t address, std::uint16_t value);

private:
    // Request and reply PDUs (function code and data, without address and CRC); nothing means
    // the device stays silent.
    using Pdu = std::vector<std::uint8_t>;
    std::optional<Pdu> Dispatch(std::span<const std::uint8_t> request, TimePoint now);
    std::optional<Pdu> Read(RegisterSpace space, std::span<const std::uint8_t> request) const;
    std::optional<Pdu> Write(std::uint16_t first, std::span<const std::uint8_t> data,
                             std::span<const std::uint8_t> echo, TimePoint now);
    // Whether configuration registers are served now: always, or in strict mode only in
    // configuration mode.
    bool ConfigurationOpen() const;
    bool AcceptsValues(std::uint16_t first, std::span<const std::uint8_t> data) const;
    void CarryOutCommands(std::uint16_t first, std::size_t count, TimePoint now);

    DeviceSettings settings_;
    std::size_t connectedPort_;
    RegisterMap map_;
    RegisterStore store_;
    TimePoint silentUntil_{};
};

} // namespace kelsun
