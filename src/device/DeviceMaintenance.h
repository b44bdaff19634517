#pragma once

#include "link/LinkResult.h"

#include <cstdint>

namespace kelsun {

struct Operation;

// The identification register: product code and firmware version.
struct Identity {
    std::uint8_t product = 0;
    std::uint8_t firmware = 0;
};

// How a restart, factory reset or wait for the device ended.
enum class MaintenanceOutcome : std::uint8_t {
    DeviceBack,      // the device answered identification again ("OK" logged)
    DeviceSilent,    // it did not come back within five attempts ("NOK" logged)
    Cancelled,       // a stop was requested while waiting
    NotAcknowledged, // the device refused or ignored the command; not waited for ("NOK" logged)
};

struct MaintenanceResult {
    MaintenanceOutcome outcome = MaintenanceOutcome::DeviceSilent;
    Identity identity;    // what the device answered when it came back
    LinkResult command{}; // the command's own outcome when it was not acknowledged
};

// The device's command registers: configuration mode, restart and factory reset, and the wait
// for a device to come back afterwards. They report to the log; asking the technician and
// checking that a port is open are the caller's business.

// Switches configuration mode on; one repetition when the device does not answer. Gives the last
// attempt's outcome; most callers leave a failure to the operation that follows, which fails
// with its own message.
LinkResult EnterConfigMode(Operation& operation);
// Switches configuration mode off; one repetition when the device does not answer.
LinkResult LeaveConfigMode(Operation& operation);

inline constexpr int kWaitForDeviceAttempts = 5;
// Polls identification up to five times, half a second apart.
MaintenanceResult WaitForDevice(Operation& operation);
// Each succeeds (DeviceBack) only when the device acknowledged the command and came back.
MaintenanceResult FactoryReset(Operation& operation);
MaintenanceResult Restart(Operation& operation);

} // namespace kelsun
