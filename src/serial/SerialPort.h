#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "serial/LineSettings.h"
#include "serial/SerialStatus.h"
#include "serial/WakeupEvent.h"

namespace kelsun {

enum class PurgeDirection : std::uint8_t { Receive, Transmit, Both };

// Result of a transfer: the status and how many bytes moved.
struct IoResult {
    SerialStatus status;
    std::size_t count = 0;
};

// A serial port: one device opened for exclusive use with fixed line settings.
//
// Threads: Open, Close, InputQueueCount, Purge and Write belong to one controlling
// thread (the GUI thread). Read and WaitForInput belong to the receive thread, and
// only while the port is watched by it (PortWatcher::Watch .. Unwatch), which is what
// orders them against Open and Close. Nothing else may read from the port.
class SerialPort {
public:
    // The longest wait for a write's completion.
    static constexpr std::chrono::milliseconds kWriteCompletionTimeout{1000};

    virtual ~SerialPort() = default;

    // Opens the device at `path` for exclusive use and applies `settings`; the input and
    // output queues are purged before it returns. On failure the port is closed again and
    // the status names the failed step. Opening an open port closes it first.
    virtual SerialStatus Open(const std::string& path, const LineSettings& settings) = 0;
    // Releases the device. Safe when already closed. The caller stops the receive thread
    // watching the port first (PortSession does).
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Number of received bytes waiting in the driver's input queue.
    virtual IoResult InputQueueCount() const = 0;
    // Discards what waits in the chosen queue(s); pending output is dropped, not sent.
    virtual SerialStatus Purge(PurgeDirection direction) = 0;
    // Writes all of `bytes` and waits for their transmission, at most `timeout` in all.
    // On time-out the status is a Write failure with the system's time-out code (ETIMEDOUT,
    // ERROR_TIMEOUT on Windows) and `count` tells how many bytes were handed to the driver.
    virtual IoResult Write(std::span<const std::uint8_t> bytes,
                           std::chrono::milliseconds timeout = kWriteCompletionTimeout) = 0;
    // Reads what has arrived, at most buffer.size() bytes, without waiting: count 0 with
    // an Ok status when nothing is there. A lost device (hang-up, unplugged adapter) is a
    // Read failure (EIO when the system gave end of file).
    virtual IoResult Read(std::span<std::uint8_t> buffer) = 0;
    // Sleeps until input waits to be read, the line reports a failure, or `wakeup` is
    // signalled, whichever comes first (Woken when the wake-up is among them). A spurious
    // return reads as Woken. Never returns Input for input that was already there without
    // a Read in between having the chance to take it: the caller reads after Input.
    virtual PortWait WaitForInput(const WakeupEvent& wakeup) = 0;
};

} // namespace kelsun
