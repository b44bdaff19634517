#pragma once

#include "link/DeviceLink.h"
#include "serial/PortSession.h"
#include "serial/ReceiveThread.h"
#include "serial/ReplyCollector.h"

namespace kelsun {

class SerialPort;
class TrafficLog;
class Waiter;

// Everything between the window and the wire, wired once: the port, its session, the
// receive thread feeding the reply collector and the traffic log, and the device link
// that runs transactions over them. The window, the tools, the tests and the benchmarks
// all talk to a device through one of these.
//
// Order of the hand-over for each received chunk: stored in the collector, logged, and
// only then AwaitingReply cleared and waiters woken (the collector runs the log step
// under its lock), so a transaction that sees its reply also finds it in the log.
class DeviceChannel {
public:
    // `onChunk` runs on the receive thread after each chunk is stored and logged (for a
    // window to schedule a log refresh and wake its waiter); it must not block.
    // `onPortLost` runs on the receive thread when the open port fails (unplugged adapter).
    // `port` is the backend (POSIX, Win32, an in-process line); it outlives the channel.
    DeviceChannel(SerialPort& port, TrafficLog& log, Waiter& waiter,
                  ReplyCollector::ChangeListener onChunk = nullptr,
                  ReceiveThread::PortLostHandler onPortLost = nullptr);

    DeviceChannel(const DeviceChannel&) = delete;
    DeviceChannel& operator=(const DeviceChannel&) = delete;

    PortSession& Session() { return session_; }
    DeviceLink& Link() { return link_; }
    ReplyCollector& Collector() { return collector_; }

    // Opens with the options' settings and tells the link the line's baud rate.
    SerialStatus Open(const ComboBoxOptions& options);
    void Close();

private:
    TrafficLog& log_;
    SerialPort& port_;
    ReplyCollector collector_;
    ReceiveThread receiver_;
    PortSession session_;
    DeviceLink link_;
};

} // namespace kelsun
