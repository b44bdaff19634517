#pragma once

#include "device/DeviceState.h"
#include "device/FailureReport.h"
#include "device/Operation.h"
#include "link/DeviceLink.h"
#include "link/LinkResult.h"
#include "models/DeviceType.h"
#include "protocol/RegisterRows.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelsun {

class DeviceView;

struct MaintenanceResult;

// Whether an operation that succeeded logs "OK" itself, or leaves that to what follows it (a
// read-back check after a write, or a read that is one step of another operation).
enum class OkLine : std::uint8_t { Logged, LeftToCaller };

// Modbus's broadcast address is never a device's own: in the record it stands for a slave
// address not read from the connected device, to which nothing is written.
inline constexpr std::uint8_t kUnknownSlaveAddress = 0;

// Everything one device operation works on: the running operation (link, log, waiter, progress,
// stop), the state of the device it finds and reads (record and device type, which outlive the
// session) and the view that shows them. Port requests go to the record's current port (COM_NO)
// at that port's slave address, looked up at each request, since identification and reads change
// both.
struct DeviceSession {
    DeviceSession(Operation& operation, DeviceState& state, DeviceView& view);
    // One operation's report belongs to one session.
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    Operation& operation;
    DeviceState& state;
    // The state's parts, as the operations name them.
    DeviceConfig& record;
    DeviceView& view;
    DeviceType& deviceType;

    DeviceTarget Target() const;

    LinkResult Read(std::size_t row) const;
    LinkResult Write(std::size_t row, std::span<const std::uint8_t> data) const;
    // Port requests to an explicit port (the KT310-C's sensor port).
    LinkResult WritePort(std::size_t port, std::size_t row,
                         std::span<const std::uint8_t> data) const;
    LinkResult ReadBroadcast(std::size_t row) const;
    LinkResult WriteBroadcast(std::size_t row, std::span<const std::uint8_t> data) const;

    // Identification found the device's type and the current port's slave address: only then
    // may anything be written to it.
    bool DeviceIdentified() const;

    bool StopRequested() const { return operation.StopRequested(); }
    // Nothing more is to be sent: a stop was requested or the port went away (device unplugged).
    bool Ended() const { return report.lineLost || StopRequested(); }

    // A read or write failed: adds it to the report and logs its line (FailureLogLine), so the
    // technician knows which pages may be stale or partly written. A cancelled step is added but
    // not logged: whoever stopped the operation says so once.
    void ReportFailure(FailedAction action, int pageIndex, std::size_t row,
                       const LinkResult& result);
    // A page refused its own fields or entry before anything was sent: logs `reason` (when there
    // is one) and adds the refusal. `shown`: the page explains it in a message box itself,
    // `message` (when it has a text).
    void ReportRefusal(int pageIndex, std::string_view reason, bool shown,
                       ShownMessage message = {});
    // Identification failed (NoDevice or Identify) on `row`; `result` is the last attempt's.
    // Logs nothing: identification says so in its own words.
    void ReportIdentification(FailedAction action, const LinkResult& result,
                              std::size_t row = BroadcastRow::Identification);
    // A restart or factory reset (the command's broadcast row) whose device did not come back,
    // or that was stopped; nothing when it came back. Logs nothing: the wait has said so.
    void ReportMaintenance(std::size_t commandRow, const MaintenanceResult& result);

    // What failed in this operation so far; "OK" is logged only when nothing did.
    FailureReport report{};
};

} // namespace kelsun
