#pragma once

namespace kelsun {

class SerialPort;

// Something that reads an open port in the background (the receive thread). The port
// session tells it when to start and, before closing the port, when to stop.
class PortWatcher {
public:
    virtual ~PortWatcher() = default;
    // Starts reading `port`, which is open and stays open until Unwatch. Returns false
    // when the watcher cannot run.
    virtual bool Watch(SerialPort& port) = 0;
    // Stops reading the watched port; when it returns, the port is no longer touched and
    // may be closed.
    virtual void Unwatch() = 0;
};

} // namespace kelsun
