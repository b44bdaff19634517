#include "device/DeviceSession.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"

#include <string>
#include <utility>

namespace kelsun {
namespace {

// A write that would go to a slave address not read from the device: nothing is sent.
LinkResult UnaddressedWrite() {
    LinkResult refused;
    // Handing the refusal back as a link error lets callers report it like any other failed write.
    refused.error = LinkError::FrameRefused;
    return refused;
}

} // namespace

// record and deviceType are bound as references into `state`, so `state` must outlive the session
// and sees every change made through them.
DeviceSession::DeviceSession(Operation& operation, DeviceState& state, DeviceView& view)
    : operation(operation), state(state), record(state.record), view(view),
      deviceType(state.deviceType) {}

DeviceTarget DeviceSession::Target() const {
    const std::uint8_t port = record.GetCOM_NO();
    // A port for which the record has no address yields 0, the same value as an address not yet
    // read, so callers have one case to test.
    return {port, record.GetModbus_Slave_Address(port).value_or(kUnknownSlaveAddress)};
}

bool DeviceSession::DeviceIdentified() const {
    return deviceType != DeviceType::None &&
           record.GetModbus_Slave_Address() != kUnknownSlaveAddress;
}

LinkResult DeviceSession::Read(std::size_t row) const {
    // Unlike Write, this passes the target on even when its slave address is unknown.
    return operation.link.ReadRegister(Target(), row, operation.stop);
}

LinkResult DeviceSession::Write(std::size_t row, std::span<const std::uint8_t> data) const {
    // Looked up once, so that the address checked is also the address written to.
    const DeviceTarget target = Target();
    if (target.slaveAddress == kUnknownSlaveAddress) {
        return UnaddressedWrite();
    }
    return operation.link.WriteRegister(target, row, data, operation.stop);
}

LinkResult DeviceSession::WritePort(std::size_t port, std::size_t row,
                                    std::span<const std::uint8_t> data) const {
    const auto slave = record.GetModbus_Slave_Address(static_cast<std::uint8_t>(port));
    // A missing address and a stored 0 are both refused here, which is why `slave` can be
    // dereferenced below.
    if (slave.value_or(kUnknownSlaveAddress) == kUnknownSlaveAddress) {
        return UnaddressedWrite();
    }
    return operation.link.WriteRegister({port, *slave}, row, data, operation.stop);
}

void DeviceSession::ReportFailure(FailedAction action, int pageIndex, std::size_t row,
                                  const LinkResult& result) {
    // Added before the log line is built, because that line is worded from the last step in the
    // report.
    report.steps.push_back(FailedStep::OfLink(action, pageIndex, row, result));
    // A port closed while the step waited (the adapter was unplugged) ends the operation
    // there, as a refused frame does: the next step would only find it closed.
    report.lineLost = report.lineLost || result.error == LinkError::PortClosed ||
                      result.error == LinkError::WriteFailed || !operation.link.PortOpen();
    if (const std::string line = FailureLogLine(report.steps.back()); !line.empty()) {
        operation.log.LogStatus(line);
    }
}

void DeviceSession::ReportRefusal(int pageIndex, std::string_view reason, bool shown,
                                  ShownMessage message) {
    if (!reason.empty()) {
        operation.log.LogStatus(reason);
    }
    FailedStep step;
    step.action = FailedAction::Refusal;
    step.pageIndex = pageIndex;
    step.reason = reason;
    step.shown = shown;
    step.message = std::move(message);
    report.steps.push_back(std::move(step));
}

void DeviceSession::ReportIdentification(FailedAction action, const LinkResult& result,
                                         std::size_t row) {
    // No page is involved, hence -1. Unlike ReportFailure, this leaves lineLost as it was.
    report.steps.push_back(FailedStep::OfLink(action, -1, row, result));
}

void DeviceSession::ReportMaintenance(std::size_t commandRow, const MaintenanceResult& result) {
    if (result.outcome == MaintenanceOutcome::DeviceBack) {
        return;
    }
    if (result.outcome == MaintenanceOutcome::NotAcknowledged) {
        // The command's own write failed (refused or ignored): that, not a device that did not
        // come back, is what the technician must read.
        report.steps.push_back(
            FailedStep::OfLink(FailedAction::Write, -1, commandRow, result.command));
        return;
    }
    // The wait ends without a link result to copy, so the error is derived from the outcome:
    // DeviceSilent becomes NoReply.
    FailedStep step;
    step.action = FailedAction::Maintenance;
    step.row = commandRow;
    step.error =
        result.outcome == MaintenanceOutcome::Cancelled ? LinkError::Cancelled : LinkError::NoReply;
    report.steps.push_back(step);
}

LinkResult DeviceSession::ReadBroadcast(std::size_t row) const {
    return operation.link.ReadBroadcast(row, operation.stop);
}

LinkResult DeviceSession::WriteBroadcast(std::size_t row,
                                         std::span<const std::uint8_t> data) const {
    return operation.link.WriteBroadcast(row, data, operation.stop);
}

} // namespace kelsun
