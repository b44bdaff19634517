#pragma once

#include "serial/SerialPort.h"

namespace kelsun {

// SerialPort on a Windows COM device (\\.\COM7), opened for overlapped I/O.
//
// Exclusive use: Windows refuses a second open of a COM device (error 5, access denied),
// whoever holds it.
//
// The receive thread sleeps in WaitCommEvent (received character or line error) together
// with its wake-up event; reads then return at once with what the driver holds (read
// time-outs MAXDWORD, 0, 0). Writes wait for the overlapped completion, bounded by the
// caller's time-out, after which the write is cancelled.
//
// The DCB keeps what the driver reports except what the line must be: binary, the chosen
// framing with parity checking off, no flow control of any kind (CTS, DSR, XON/XOFF),
// DTR and RTS held off, no byte replaced or dropped (error character, NUL stripping) and
// no abort of every transfer on a line error. Any baud rate the driver accepts is set as
// it is, and 1.5 stop bits are passed to the driver as such.
class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    SerialStatus Open(const std::string& path, const LineSettings& settings) override;
    void Close() override;
    bool IsOpen() const override { return handle_ != nullptr; }
    IoResult InputQueueCount() const override;
    SerialStatus Purge(PurgeDirection direction) override;
    IoResult Write(std::span<const std::uint8_t> bytes,
                   std::chrono::milliseconds timeout = kWriteCompletionTimeout) override;
    IoResult Read(std::span<std::uint8_t> buffer) override;
    PortWait WaitForInput(const WakeupEvent& wakeup) override;

private:
    SerialStatus Configure(const LineSettings& settings);

    // HANDLEs, kept as void* so that no caller sees <windows.h>. Null while closed (the
    // device handle is never INVALID_HANDLE_VALUE once stored).
    void* handle_ = nullptr;
    // Manual-reset events of the three kinds of overlapped operation; each belongs to one
    // thread (write: controlling thread; read and wait: receive thread).
    void* writeEvent_ = nullptr;
    void* readEvent_ = nullptr;
    void* waitEvent_ = nullptr;
};

} // namespace kelsun
