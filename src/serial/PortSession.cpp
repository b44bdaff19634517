#include "serial/PortSession.h"

#include <cerrno>

namespace kelsun {

PortSession::PortSession(SerialPort& port, PortWatcher& watcher) : port_(port), watcher_(watcher) {}

SerialStatus PortSession::Open(const ComboBoxOptions& options) {
    Close();
    if (options.sPort.empty()) {
        return SerialStatus::Failure(SerialStep::Open, ENOENT);
    }
    SerialStatus status = port_.Open(options.sPort, LineSettingsFrom(options));
    if (!status.Ok()) {
        return status;
    }
    // The watcher fails only when the process has no descriptors left for its wake-up;
    // an open port that nobody reads would look alive and never answer.
    if (!watcher_.Watch(port_)) {
        port_.Close();
        return SerialStatus::Failure(SerialStep::Read, EMFILE);
    }
    portOpen_ = true;
    return status;
}

void PortSession::Close() {
    if (!portOpen_) {
        return;
    }
    watcher_.Unwatch();
    port_.Close();
    portOpen_ = false;
}

SerialStatus PortSession::Toggle(const ComboBoxOptions& options) {
    if (IsOpen()) {
        Close();
        return {};
    }
    return Open(options);
}

std::string_view PortButtonCaption(bool open) {
    return open ? "关闭串口" : "打开串口";
}

std::string PortStatusText(const ComboBoxOptions& options, bool portListEmpty, bool open) {
    if (portListEmpty) {
        return "没有连接串口设备！";
    }
    return options.csPort + ":" + (open ? "已打开" : "已关闭") + "； 波特率:" + options.csBaud +
           "bps； 起始位:" + options.csDataBits + "； 停止位:" + options.csStopBits +
           "； 校验位:" + options.csParity;
}

} // namespace kelsun
