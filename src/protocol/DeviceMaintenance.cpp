/*
 * Sends the device's command rows as broadcasts and follows up on them. Restart and factory reset
 * both refuse a closed port, send their command and then hand over to one polling loop, whose
 * result alone decides the outcome. That loop also copies the identification reply into the shared
 * device record. Configuration mode is a plain switch with a settling pause after it is turned on.
 */
#include "protocol/DeviceMaintenance.h"

#include "config/DeviceConfig.h"
#include "monitor/MonitorTexts.h"
#include "monitor/TrafficLog.h"
#include "protocol/DeviceLink.h"
#include "protocol/LinkTexts.h"
#include "protocol/RegisterRows.h"
#include "protocol/Waiter.h"

#include <array>

namespace kelsun {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kAfterConfigMode{20};
constexpr milliseconds kBetweenAttempts{500};
// Register content of the command rows.
constexpr std::array<std::uint8_t, 2> kConfigModeOn{1, 1};
// The two bytes fill the row's single register, high byte first: on is 0x0101 (257), off is 0x0100
// (256).
constexpr std::array<std::uint8_t, 2> kConfigModeOff{1, 0};
constexpr std::array<std::uint8_t, 2> kCommand{0, 0};

} // namespace

DeviceMaintenance::DeviceMaintenance(DeviceLink& link, TrafficLog& log, Waiter& waiter,
                                     DeviceConfig& config)
    : link_(link), log_(log), waiter_(waiter), config_(config) {}

bool DeviceMaintenance::SwitchConfigMode(bool on) {
    const auto& content = on ? kConfigModeOn : kConfigModeOff;
    // The second write runs only when the first returns zero or less, so an answered command is
    // not sent twice.
    return link_.WriteBroadcast(BroadcastRow::ConfigMode, content) > 0 ||
           link_.WriteBroadcast(BroadcastRow::ConfigMode, content) > 0;
}

void DeviceMaintenance::EnterConfigMode() {
    log_.LogStatus(LinkText::EnterConfigMode);
    // Not answering twice is not reported here: the operation that follows fails with
    // its own message.
    SwitchConfigMode(true);
    // The pause runs even when neither write was answered.
    waiter_.Pause(kAfterConfigMode);
}

void DeviceMaintenance::LeaveConfigMode() {
    SwitchConfigMode(false);
}

bool DeviceMaintenance::WaitForDevice() {
    log_.Append("\r\n");
    for (int attempt = 0; attempt < kWaitAttempts; ++attempt) {
        log_.Append(LinkText::WaitProgress);
        // Pausing before each read gives a resetting device time to start; five silent attempts
        // therefore take at least 2.5 s, plus the reads themselves.
        waiter_.Pause(kBetweenAttempts);
        if (link_.ReadBroadcast(BroadcastRow::Identification) > 0) {
            const auto data = link_.ReplyData();
            // Identification is one register: its high byte comes first and is the product, its
            // low byte the firmware.
            config_.SetProduct(data[0]);
            config_.SetFirmware(data[1]);
            // A device that has just answered gets another half second before success is logged
            // and the caller goes on.
            waiter_.Pause(kBetweenAttempts);
            log_.Append(LinkText::DeviceBack);
            return true;
        }
    }
    log_.Append(LinkText::DeviceSilent);
    return false;
}

MaintenanceOutcome DeviceMaintenance::FactoryReset(const std::function<bool()>& confirm) {
    if (!link_.PortOpen()) {
        log_.LogStatus(kPortNotOpenStatus);
        return MaintenanceOutcome::PortClosed;
    }
    if (!confirm()) {
        return MaintenanceOutcome::Cancelled;
    }
    log_.LogLine("");
    log_.LogStatus(LinkText::FactoryResetting);
    // The device may reset before it answers; coming back is what counts.
    link_.WriteBroadcast(BroadcastRow::FactoryReset, kCommand);
    return WaitForDevice() ? MaintenanceOutcome::DeviceBack : MaintenanceOutcome::DeviceSilent;
}

MaintenanceOutcome DeviceMaintenance::Restart() {
    if (!link_.PortOpen()) {
        log_.LogStatus(kPortNotOpenStatus);
        return MaintenanceOutcome::PortClosed;
    }
    log_.LogStatus(LinkText::Restarting);
    link_.WriteBroadcast(BroadcastRow::Restart, kCommand);
    return WaitForDevice() ? MaintenanceOutcome::DeviceBack : MaintenanceOutcome::DeviceSilent;
}

} // namespace kelsun
