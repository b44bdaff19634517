#include "device/DeviceMaintenance.h"

#include "device/Operation.h"
#include "link/DeviceLink.h"
#include "link/LinkTexts.h"
#include "link/Waiter.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"

#include <array>

namespace kelsun {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kAfterConfigMode{20};
constexpr milliseconds kBetweenAttempts{500};
// Register content of the command rows.
constexpr std::array<std::uint8_t, 2> kConfigModeOn{1, 1};
constexpr std::array<std::uint8_t, 2> kConfigModeOff{1, 0};
constexpr std::array<std::uint8_t, 2> kCommand{0, 0};

void SwitchConfigMode(Operation& operation, std::span<const std::uint8_t> content) {
    if (!operation.link.WriteBroadcast(BroadcastRow::ConfigMode, content, operation.stop).Ok()) {
        operation.link.WriteBroadcast(BroadcastRow::ConfigMode, content, operation.stop);
    }
}

} // namespace

void EnterConfigMode(Operation& operation) {
    operation.log.LogStatus(LinkText::EnterConfigMode);
    SwitchConfigMode(operation, kConfigModeOn);
    operation.waiter.Pause(kAfterConfigMode, operation.stop);
}

void LeaveConfigMode(Operation& operation) {
    SwitchConfigMode(operation, kConfigModeOff);
}

MaintenanceResult WaitForDevice(Operation& operation) {
    operation.log.Append("\r\n");
    for (int attempt = 1; attempt <= kWaitForDeviceAttempts; ++attempt) {
        operation.progress.Report(attempt, kWaitForDeviceAttempts, LinkText::WaitingForDevice);
        operation.log.Append(LinkText::WaitProgress);
        if (!operation.waiter.Pause(kBetweenAttempts, operation.stop)) {
            return {MaintenanceOutcome::Cancelled, {}};
        }
        const LinkResult reply =
            operation.link.ReadBroadcast(BroadcastRow::Identification, operation.stop);
        if (reply.error == LinkError::Cancelled) {
            return {MaintenanceOutcome::Cancelled, {}};
        }
        if (reply.Ok() && reply.data.size() >= 2) {
            const Identity identity{reply.data[0], reply.data[1]};
            operation.waiter.Pause(kBetweenAttempts, operation.stop);
            operation.log.Append(LinkText::DeviceBack);
            return {MaintenanceOutcome::DeviceBack, identity};
        }
    }
    operation.log.Append(LinkText::DeviceSilent);
    return {MaintenanceOutcome::DeviceSilent, {}};
}

MaintenanceResult FactoryReset(Operation& operation) {
    operation.log.LogLine("");
    operation.log.LogStatus(LinkText::FactoryResetting);
    // The device may reset before it answers; coming back is what counts.
    operation.link.WriteBroadcast(BroadcastRow::FactoryReset, kCommand, operation.stop);
    return WaitForDevice(operation);
}

MaintenanceResult Restart(Operation& operation) {
    operation.log.LogStatus(LinkText::Restarting);
    operation.link.WriteBroadcast(BroadcastRow::Restart, kCommand, operation.stop);
    return WaitForDevice(operation);
}

} // namespace kelsun
