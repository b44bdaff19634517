#pragma once

#include "device/Operation.h"
#include "link/DeviceLink.h"
#include "link/LinkResult.h"
#include "models/DeviceType.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

class DeviceConfig;
class DeviceView;

enum class FailedAction : std::uint8_t { Read, Write };

// Everything one device operation of the window works on: the running operation (link, log,
// waiter, progress, stop), the device record, the window's view and the device type. Port
// requests go to the record's current port (COM_NO) at that port's slave address, looked up
// at each request, since identification and reads change both.
struct DeviceSession {
    Operation& operation;
    DeviceConfig& record;
    DeviceView& view;
    DeviceType& deviceType;

    DeviceTarget Target() const;

    LinkResult Read(std::size_t row) const;
    LinkResult Write(std::size_t row, std::span<const std::uint8_t> data) const;
    // Port requests to an explicit port (the KT310-C's sensor port).
    LinkResult ReadPort(std::size_t port, std::size_t row) const;
    LinkResult WritePort(std::size_t port, std::size_t row,
                         std::span<const std::uint8_t> data) const;
    LinkResult ReadBroadcast(std::size_t row) const;
    LinkResult WriteBroadcast(std::size_t row, std::span<const std::uint8_t> data) const;

    bool StopRequested() const { return operation.StopRequested(); }
    // Nothing more is to be sent: a stop was requested or the port went away (device unplugged).
    bool Ended() const { return lineLost || StopRequested(); }

    // A step failed: counts it and logs one status line naming the action, the page (by its tab
    // caption), the register row and why, e.g. "读取失败：网络参数 第5行 无应答", so the
    // technician knows which pages may be stale or partly written. A cancelled step is counted
    // but not logged: whoever stopped the operation says so once.
    void ReportFailure(FailedAction action, int pageIndex, std::size_t row,
                       const LinkResult& result);
    // A page refused its own fields before anything was sent (it has said why).
    void ReportRefusal() { ++failures; }

    // Steps that failed in this operation so far; "OK" is logged only when there were none.
    int failures = 0;
    // A step found the port closed or could not write to it; later steps are not attempted.
    bool lineLost = false;
};

} // namespace kelsun
