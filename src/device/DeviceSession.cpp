#include "device/DeviceSession.h"

#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"

#include <string>

namespace kelsun {

DeviceTarget DeviceSession::Target() const {
    const std::uint8_t port = record.GetCOM_NO();
    return {port, record.GetModbus_Slave_Address(port).value_or(0)};
}

LinkResult DeviceSession::Read(std::size_t row) const {
    return operation.link.ReadRegister(Target(), row, operation.stop);
}

LinkResult DeviceSession::Write(std::size_t row, std::span<const std::uint8_t> data) const {
    return operation.link.WriteRegister(Target(), row, data, operation.stop);
}

LinkResult DeviceSession::ReadPort(std::size_t port, std::size_t row) const {
    const auto slave = record.GetModbus_Slave_Address(static_cast<std::uint8_t>(port));
    return operation.link.ReadRegister({port, slave.value_or(0)}, row, operation.stop);
}

LinkResult DeviceSession::WritePort(std::size_t port, std::size_t row,
                                    std::span<const std::uint8_t> data) const {
    const auto slave = record.GetModbus_Slave_Address(static_cast<std::uint8_t>(port));
    return operation.link.WriteRegister({port, slave.value_or(0)}, row, data, operation.stop);
}

void DeviceSession::ReportFailure(FailedAction action, int pageIndex, std::size_t row,
                                  const LinkResult& result) {
    ++failures;
    lineLost =
        lineLost || result.error == LinkError::PortClosed || result.error == LinkError::WriteFailed;
    if (result.error == LinkError::Cancelled) {
        return;
    }
    std::string line = action == FailedAction::Read ? "读取失败：" : "写入失败：";
    if (pageIndex >= 0 && pageIndex < kPageCount) {
        line += TabCaptions[static_cast<std::size_t>(pageIndex)];
        line += " ";
    }
    line += "第" + std::to_string(row) + "行 " + LinkErrorText(result.error);
    if (result.error == LinkError::Exception) {
        line += " " + std::to_string(result.exceptionCode);
    }
    operation.log.LogStatus(line);
}

LinkResult DeviceSession::ReadBroadcast(std::size_t row) const {
    return operation.link.ReadBroadcast(row, operation.stop);
}

LinkResult DeviceSession::WriteBroadcast(std::size_t row,
                                         std::span<const std::uint8_t> data) const {
    return operation.link.WriteBroadcast(row, data, operation.stop);
}

} // namespace kelsun
