#pragma once

#include <functional>

namespace kelsun {

class DeviceConfig;
class DeviceLink;
class TrafficLog;
class Waiter;

// How a restart or factory reset ended.
enum class MaintenanceOutcome {
    PortClosed,   // refused: the port is not open (logged)
    Cancelled,    // the technician did not confirm; nothing was sent or logged
    DeviceBack,   // the device answered identification again ("OK" logged)
    DeviceSilent, // it did not come back within five attempts ("NOK" logged)
};

// The device's command registers: configuration mode, restart and factory reset, and the
// wait for a device to come back afterwards. Everything it reports goes to the log.
//
// Threads: the thread that runs device operations only.
class DeviceMaintenance {
public:
    static constexpr int kWaitAttempts = 5;

    DeviceMaintenance(DeviceLink& link, TrafficLog& log, Waiter& waiter, DeviceConfig& config);

    // Switches configuration mode on; one repetition when the device does not answer.
    void EnterConfigMode();
    // Switches configuration mode off; one repetition when the device does not answer.
    void LeaveConfigMode();
    // Polls identification up to five times, half a second apart; on an answer the
    // record takes the product code and firmware version. Returns whether it answered.
    bool WaitForDevice();
    // `confirm` asks the technician; it is called only when the port is open.
    MaintenanceOutcome FactoryReset(const std::function<bool()>& confirm);
    MaintenanceOutcome Restart();

private:
    bool SwitchConfigMode(bool on);

    DeviceLink& link_;
    TrafficLog& log_;
    Waiter& waiter_;
    DeviceConfig& config_;
};

} // namespace kelsun
