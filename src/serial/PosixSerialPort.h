#pragma once

#include "serial/SerialPort.h"

namespace kelsun {

// SerialPort on a POSIX terminal device (a USB or on-board serial port, a pseudo-
// terminal, a socat or network-bridge link).
//
// Exclusive use: before opening, the other processes that have the device open are looked
// for (OtherPortHolders, as fuser does): a terminal program that opened the adapter first
// would otherwise keep reading and take part of every reply. The first one found refuses the
// open (SerialStatus::HeldBy names it). A pseudo-terminal's other end, a process holding its
// master side (the device simulator, socat), is not such a holder. Then the device is opened
// non-blocking, locked with flock(LOCK_EX|LOCK_NB) and switched to TIOCEXCL, which stop
// those who come later: TIOCEXCL makes other programs' opens fail but does not hold against
// root; the advisory lock does for every program that locks serial ports the same way, and it
// also stops a second open within this process. A port that is held fails our open at the
// Open step with EBUSY (16), whichever of the three refused it.
//
// DTR and RTS are cleared after the settings are applied. Pseudo-terminals have no
// modem lines and answer ENOTTY or EINVAL; that alone does not fail the open.
//
// Write completion: the bytes are written to the non-blocking descriptor, waiting for
// room with poll(POLLOUT), then the call waits until the driver's output queue
// (TIOCOUTQ) is empty, sleeping each time for about the transmission time of what is
// still queued at the port's baud rate; the whole is bounded by the time-out. tcdrain()
// is not used because it cannot be bounded. A driver that cannot report its output
// queue is taken as drained once the bytes are written.
class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    SerialStatus Open(const std::string& path, const LineSettings& settings) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    IoResult InputQueueCount() const override;
    SerialStatus Purge(PurgeDirection direction) override;
    IoResult Write(std::span<const std::uint8_t> bytes,
                   std::chrono::milliseconds timeout = kWriteCompletionTimeout) override;
    IoResult Read(std::span<std::uint8_t> buffer) override;
    PortWait WaitForInput(const WakeupEvent& wakeup) override { return wakeup.WaitWith(fd_); }
    // The terminal's descriptor, which the receive thread polls; -1 while closed.
    int PollDescriptor() const { return fd_; }

private:
    SerialStatus OpenExclusive(const std::string& path);
    SerialStatus Configure(const LineSettings& settings);
    SerialStatus WaitForDrain(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
};

} // namespace kelsun
