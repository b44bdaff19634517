/*
 * Switches configuration mode and carries out restart and factory reset through broadcast rows. A
 * reset or restart sends its command, and only an acknowledged one goes on to WaitForDevice, which
 * polls the identification row until the device answers, the attempts run out or the user stops
 * it. The outcome tells these cases apart, and the identity is filled only when the device came
 * back.
 */
#include "device/DeviceMaintenance.h"

#include "device/FailureReport.h"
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

// A failed write is repeated once with the same content, and the caller sees only the second
// result. A first failure that the repeat makes good therefore goes unnoticed.
LinkResult SwitchConfigMode(Operation& operation, std::span<const std::uint8_t> content) {
    LinkResult result =
        operation.link.WriteBroadcast(BroadcastRow::ConfigMode, content, operation.stop);
    if (!result.Ok()) {
        result = operation.link.WriteBroadcast(BroadcastRow::ConfigMode, content, operation.stop);
    }
    return result;
}

// Sends a restart or factory reset. The device acknowledges before it goes quiet; one that
// refused or ignored the command is not waited for, as nothing says it is restarting.
MaintenanceResult CarryOutCommand(Operation& operation, std::size_t row) {
    const LinkResult command = operation.link.WriteBroadcast(row, kCommand, operation.stop);
    // A stop is told apart before the general failure test; otherwise it would be logged as a
    // device that did not acknowledge.
    if (command.error == LinkError::Cancelled) {
        return {MaintenanceOutcome::Cancelled, {}, {}};
    }
    if (!command.Ok()) {
        FailedStep step = FailedStep::OfLink(FailedAction::Write, -1, row, command);
        operation.log.LogStatus(FailureLogLine(step));
        operation.log.Append(LinkText::DeviceSilent);
        return {MaintenanceOutcome::NotAcknowledged, {}, command};
    }
    return WaitForDevice(operation);
}

} // namespace

LinkResult EnterConfigMode(Operation& operation) {
    operation.log.LogStatus(LinkText::EnterConfigMode);
    LinkResult result = SwitchConfigMode(operation, kConfigModeOn);
    // The pause follows a failed switch too, and being stopped during it does not change the
    // result, which speaks only for the write.
    operation.waiter.Pause(kAfterConfigMode, operation.stop);
    return result;
}

LinkResult LeaveConfigMode(Operation& operation) {
    return SwitchConfigMode(operation, kConfigModeOff);
}

// Each attempt waits first and asks afterwards, so a device that has just acknowledged a restart
// gets half a second before the first question. Ten attempts, for example, would take at least
// five seconds plus the time of the reads.
MaintenanceResult WaitForDevice(Operation& operation) {
    operation.log.Append("\r\n");
    for (int attempt = 1; attempt <= kWaitForDeviceAttempts; ++attempt) {
        operation.progress.Report(attempt, kWaitForDeviceAttempts, LinkText::WaitingForDevice);
        operation.log.Append(LinkText::WaitProgress);
        // The pause returns false when it was stopped, which ends the wait without another read.
        if (!operation.waiter.Pause(kBetweenAttempts, operation.stop)) {
            return {MaintenanceOutcome::Cancelled, {}, {}};
        }
        const LinkResult reply =
            operation.link.ReadBroadcast(BroadcastRow::Identification, operation.stop);
        if (reply.error == LinkError::Cancelled) {
            return {MaintenanceOutcome::Cancelled, {}, {}};
        }
        // The identity takes the first two bytes, so a shorter reply is treated like no answer and
        // the next attempt follows. Read errors other than a stop are expected while the device
        // restarts and are not reported.
        if (reply.Ok() && reply.data.size() >= 2) {
            const Identity identity{reply.data[0], reply.data[1]};
            // Gives the device another half second before the caller uses it. A stop during this
            // pause is ignored, since the device has already answered.
            operation.waiter.Pause(kBetweenAttempts, operation.stop);
            operation.log.Append(LinkText::DeviceBack);
            return {MaintenanceOutcome::DeviceBack, identity, {}};
        }
    }
    operation.log.Append(LinkText::DeviceSilent);
    return {MaintenanceOutcome::DeviceSilent, {}, {}};
}

MaintenanceResult FactoryReset(Operation& operation) {
    operation.log.LogLine("");
    operation.log.LogStatus(LinkText::FactoryResetting);
    return CarryOutCommand(operation, BroadcastRow::FactoryReset);
}

MaintenanceResult Restart(Operation& operation) {
    operation.log.LogStatus(LinkText::Restarting);
    return CarryOutCommand(operation, BroadcastRow::Restart);
}

} // namespace kelsun
