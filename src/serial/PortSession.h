#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "serial/ComboBoxOptions.h"
#include "serial/PortWatcher.h"
#include "serial/SerialPort.h"
#include "serial/SerialStatus.h"

namespace kelsun {

// The open/close session of the chosen port: opens it with the selected settings,
// hands it to the receive thread, and on close takes it back before releasing it, so
// the receive thread never polls a closed descriptor. The window shows the status
// messages, the button caption and the summary text given here.
//
// Threads: every call on the controlling (GUI) thread, except IsOpen, which any thread
// may read.
class PortSession {
public:
    PortSession(SerialPort& port, PortWatcher& watcher);

    // Opens options.sPort with the options' line settings. On failure the port stays
    // closed and the status carries the message to show (the decimal error code when
    // the device cannot be opened, e.g. "2" for a missing path or no selection).
    // Opening while open reopens with the new options.
    SerialStatus Open(const ComboBoxOptions& options);
    // Stops the receive thread reading the port, then closes it. Safe when closed.
    void Close();
    // The button's action: closes an open port, otherwise opens one (the Open result).
    SerialStatus Toggle(const ComboBoxOptions& options);

    // PortOpen: a port is open. A port whose device was unplugged stays open until the
    // user closes it.
    bool IsOpen() const { return portOpen_.load(); }
    SerialPort& Port() { return port_; }

private:
    SerialPort& port_;
    PortWatcher& watcher_;
    std::atomic<bool> portOpen_ = false;
};

// Caption of the open/close button for the given state: "关闭串口" while open, else
// "打开串口" (UTF-8, as every text of this library).
std::string_view PortButtonCaption(bool open);

// The one-line port summary: "<port>:<已打开|已关闭>； 波特率:<baud>bps； 起始位:<data bits>；
// 停止位:<stop bits>； 校验位:<parity>", or "没有连接串口设备！" when the port list is
// empty. (The field labelled 起始位 has always carried the data bits.)
std::string PortStatusText(const ComboBoxOptions& options, bool portListEmpty, bool open);

} // namespace kelsun
