#include "serial/Win32SerialPort.h"

#include <algorithm>
#include <windows.h>

#include "common/Win32Text.h"

namespace kelsun {
namespace {

// Driver queue sizes: far more than the longest reply, so nothing is lost while the
// receive thread is busy.
constexpr DWORD kQueueSize = 32768;

// Reads return at once with what the driver holds (the MAXDWORD, 0, 0 combination);
// writes may take 500 ms per byte plus 2 s before the driver gives up, far beyond the
// caller's own bound.
constexpr COMMTIMEOUTS kTimeouts{MAXDWORD, 0, 0, 500, 2000};

constexpr DWORD kPurgeReceive = PURGE_RXABORT | PURGE_RXCLEAR;
constexpr DWORD kPurgeTransmit = PURGE_TXABORT | PURGE_TXCLEAR;

SerialStatus LastFailure(SerialStep step) {
    return SerialStatus::Failure(step, static_cast<int>(::GetLastError()));
}

bool IsValid(const LineSettings& s) {
    return s.baudRate > 0 && s.dataBits >= 5 && s.dataBits <= 8 && s.stopBits <= StopBits::Two &&
           s.parity <= Parity::Space;
}

// Stop bits and parity carry the DCB's own codes (ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS;
// NOPARITY .. SPACEPARITY).
void SetLine(DCB& dcb, const LineSettings& s) {
    dcb.BaudRate = s.baudRate;
    dcb.ByteSize = s.dataBits;
    dcb.StopBits = static_cast<BYTE>(s.stopBits);
    dcb.Parity = static_cast<BYTE>(s.parity);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // A driver left in another program's state must not touch the bytes: XON/XOFF would
    // swallow 0x11 and 0x13, NUL stripping every 0x00 of a frame, and abort-on-error would
    // fail every read after one framing error until the error was cleared.
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
}

HANDLE ManualResetEvent() {
    return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void CloseIfSet(void*& handle) {
    if (handle != nullptr) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

Win32SerialPort::~Win32SerialPort() {
    Close();
}

SerialStatus Win32SerialPort::Open(const std::string& path, const LineSettings& settings) {
    Close();
    const HANDLE handle =
        ::CreateFileW(win32::WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFailure(SerialStep::Open);
    }
    handle_ = handle;
    SerialStatus status = Configure(settings);
    if (!status.Ok()) {
        Close();
    }
    return status;
}

SerialStatus Win32SerialPort::Configure(const LineSettings& settings) {
    writeEvent_ = ManualResetEvent();
    readEvent_ = ManualResetEvent();
    waitEvent_ = ManualResetEvent();
    if (writeEvent_ == nullptr || readEvent_ == nullptr || waitEvent_ == nullptr) {
        return LastFailure(SerialStep::Open);
    }
    // A read that waited for bytes would hold the receive thread beyond its wake-up.
    COMMTIMEOUTS timeouts = kTimeouts;
    if (!::SetCommTimeouts(handle_, &timeouts)) {
        return LastFailure(SerialStep::Timeouts);
    }
    if (!::SetupComm(handle_, kQueueSize, kQueueSize)) {
        return LastFailure(SerialStep::Exclusive);
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb)) {
        return LastFailure(SerialStep::GetLineSettings);
    }
    if (!IsValid(settings)) {
        return SerialStatus::Failure(SerialStep::SetLineSettings, ERROR_INVALID_PARAMETER);
    }
    SetLine(dcb, settings);
    if (!::SetCommState(handle_, &dcb)) {
        return LastFailure(SerialStep::SetLineSettings);
    }
    if (const IoResult queue = InputQueueCount(); !queue.status.Ok()) {
        return queue.status;
    }
    // Without this mask the receive thread's wait would never end.
    if (!::SetCommMask(handle_, EV_RXCHAR | EV_ERR)) {
        return LastFailure(SerialStep::EventMask);
    }
    // Whatever came in before the settings applied is line noise, not a reply.
    return Purge(PurgeDirection::Both);
}

void Win32SerialPort::Close() {
    // The receive thread has let go of the port (SerialPort's contract), so no overlapped
    // operation is pending on these events.
    CloseIfSet(handle_);
    CloseIfSet(writeEvent_);
    CloseIfSet(readEvent_);
    CloseIfSet(waitEvent_);
}

IoResult Win32SerialPort::InputQueueCount() const {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle_, &errors, &status)) {
        return {LastFailure(SerialStep::QueryStatus), 0};
    }
    return {{}, status.cbInQue};
}

SerialStatus Win32SerialPort::Purge(PurgeDirection direction) {
    DWORD flags = kPurgeReceive | kPurgeTransmit;
    if (direction == PurgeDirection::Receive) {
        flags = kPurgeReceive;
    } else if (direction == PurgeDirection::Transmit) {
        flags = kPurgeTransmit;
    }
    if (!::PurgeComm(handle_, flags)) {
        return LastFailure(SerialStep::Purge);
    }
    return {};
}

IoResult Win32SerialPort::Write(std::span<const std::uint8_t> bytes,
                                std::chrono::milliseconds timeout) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = writeEvent_;
    ::ResetEvent(writeEvent_);
    // Frames are a few hundred bytes at most; the cast cannot cut one.
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    if (!::WriteFile(handle_, bytes.data(), size, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        return {LastFailure(SerialStep::Write), 0};
    }
    const auto waitMs = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
        timeout.count(), 0, static_cast<std::chrono::milliseconds::rep>(MAXDWORD - 1)));
    const bool timedOut = ::WaitForSingleObject(writeEvent_, waitMs) != WAIT_OBJECT_0;
    if (timedOut) {
        // The buffer and the record must outlive the operation: cancel it and wait for
        // the cancellation before returning.
        ::CancelIoEx(handle_, &overlapped);
    }
    DWORD written = 0;
    const bool completed = ::GetOverlappedResult(handle_, &overlapped, &written, TRUE) != FALSE;
    if (!completed && !timedOut) {
        return {LastFailure(SerialStep::Write), written};
    }
    if (timedOut || written < size) {
        return {SerialStatus::Failure(SerialStep::Write, ERROR_TIMEOUT), written};
    }
    return {{}, written};
}

IoResult Win32SerialPort::Read(std::span<std::uint8_t> buffer) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = readEvent_;
    ::ResetEvent(readEvent_);
    const auto size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
    if (!::ReadFile(handle_, buffer.data(), size, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        return {LastFailure(SerialStep::Read), 0};
    }
    // The read time-outs make a pending read complete at once with what has arrived.
    DWORD count = 0;
    if (!::GetOverlappedResult(handle_, &overlapped, &count, TRUE)) {
        return {LastFailure(SerialStep::Read), 0};
    }
    return {{}, count};
}

PortWait Win32SerialPort::WaitForInput(const WakeupEvent& wakeup) {
    // A wait ends only on characters that come after it starts; what already waits, such
    // as the rest of a burst longer than one read, must not wait for more.
    const IoResult queued = InputQueueCount();
    if (!queued.status.Ok()) {
        return PortWait::Failed;
    }
    if (queued.count > 0) {
        return PortWait::Input;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = waitEvent_;
    ::ResetEvent(waitEvent_);
    DWORD events = 0;
    if (::WaitCommEvent(handle_, &events, &overlapped)) {
        return PortWait::Input;
    }
    if (::GetLastError() != ERROR_IO_PENDING) {
        return PortWait::Failed; // the device is gone
    }
    const PortWait wait = wakeup.WaitWith(waitEvent_);
    if (wait != PortWait::Input) {
        // The record lives on this stack: the wait must be over before we return.
        ::CancelIoEx(handle_, &overlapped);
    }
    DWORD unused = 0;
    if (::GetOverlappedResult(handle_, &overlapped, &unused, TRUE) || wait != PortWait::Input) {
        return wait;
    }
    if (::GetLastError() != ERROR_OPERATION_ABORTED) {
        return PortWait::Failed;
    }
    // Someone else ended the wait: a purge of the input side, or a driver that gives up
    // waiting on a line without modem signals (Wine on a pseudo-terminal does so after
    // some milliseconds). Only a port that no longer answers its status query is lost.
    return InputQueueCount().status.Ok() ? PortWait::Woken : PortWait::Failed;
}

} // namespace kelsun
