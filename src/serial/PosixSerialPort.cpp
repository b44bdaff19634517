/*
 * Drives a terminal through one non-blocking descriptor, fd_, which is -1 while closed. Opening
 * passes through the holder search, open, lock, exclusive mode, line settings, modem lines and
 * queues; the first step to fail gives the status, and Open then releases what was obtained. Write
 * works under one deadline until the bytes have left the driver, whereas Read returns at once with
 * what has arrived. Input, output and purge calls use fd_ without checking it, so they need an
 * open port.
 */
#include "serial/PosixSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "serial/PortHolders.h"
#include "serial/PosixTermios.h"

namespace kelsun {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Start bit + 8 data bits + parity + 2 stop bits: the longest character on the line.
constexpr std::uint32_t kMaxBitsPerCharacter = 12;

// Modem-line ioctls on a terminal without modem lines (a pseudo-terminal).
bool HasNoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

int RemainingMs(SteadyClock::time_point deadline) {
    // Rounding up keeps a last 0.4 ms as 1; rounded down to 0, poll would return without waiting.
    // A passed deadline is raised to 0, because poll takes a negative time-out as waiting without
    // end.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

} // namespace

PosixSerialPort::~PosixSerialPort() {
    Close();
}

SerialStatus PosixSerialPort::Open(const std::string& path, const LineSettings& settings) {
    // Must come first: when the same device is reopened, the lock on the old descriptor would
    // refuse the new one.
    Close();
    SerialStatus status = OpenExclusive(path);
    if (status.Ok()) {
        status = Configure(settings);
    }
    if (!status.Ok()) {
        Close();
    }
    return status;
}

SerialStatus PosixSerialPort::OpenExclusive(const std::string& path) {
    if (const std::vector<PortHolder> holders = OtherPortHolders(path); !holders.empty()) {
        return SerialStatus::HeldBy(holders.front().program, holders.front().pid);
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps the open
    // from waiting for a carrier, and O_CLOEXEC keeps started programs from inheriting the
    // descriptor and with it the lock.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        return SerialStatus::Failure(SerialStep::Open, errno);
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK would read as "try again"; the port is simply in use.
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        return SerialStatus::Failure(SerialStep::Open, error);
    }
    // Set only once the lock is ours, so a refused open does not change the mode of a port in use
    // elsewhere.
    if (::ioctl(fd_, TIOCEXCL) != 0) {
        return SerialStatus::Failure(SerialStep::Exclusive, errno);
    }
    return {};
}

SerialStatus PosixSerialPort::Configure(const LineSettings& settings) {
    SerialStatus status = posix::ApplyLineSettings(fd_, settings);
    if (!status.Ok()) {
        return status;
    }
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIC, &lines) != 0 && !HasNoModemLines(errno)) {
        return SerialStatus::Failure(SerialStep::ModemLines, errno);
    }
    // The count itself is ignored; a device that cannot report its input queue is refused here
    // instead of failing at a later query.
    const IoResult queue = InputQueueCount();
    if (!queue.status.Ok()) {
        return queue.status;
    }
    // Whatever came in before the settings applied is line noise, not a reply.
    return posix::FlushQueues(fd_, PurgeDirection::Both);
}

void PosixSerialPort::Close() {
    if (fd_ >= 0) {
        ::close(fd_); // also releases the lock and the exclusive mode
        fd_ = -1;
    }
}

IoResult PosixSerialPort::InputQueueCount() const {
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        return {SerialStatus::Failure(SerialStep::QueryStatus, errno), 0};
    }
    return {{}, static_cast<std::size_t>(count)};
}

SerialStatus PosixSerialPort::Purge(PurgeDirection direction) {
    return posix::FlushQueues(fd_, direction);
}

IoResult PosixSerialPort::Write(std::span<const std::uint8_t> bytes,
                                std::chrono::milliseconds timeout) {
    // Fixed once, so partial writes, waits for room and the final drain all share the same
    // time-out.
    const auto deadline = SteadyClock::now() + timeout;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            // The driver may take only part: of 100 bytes it accepts 64, and the next round offers
            // the remaining 36 from offset 64.
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return {SerialStatus::Failure(SerialStep::Write, errno), written};
        }
        pollfd room{fd_, POLLOUT, 0};
        // A negative result, such as an interrupted wait, falls through to another write attempt,
        // and the next wait gets only the time that is left.
        const int ready = ::poll(&room, 1, RemainingMs(deadline));
        if (ready == 0) {
            return {SerialStatus::Failure(SerialStep::Write, ETIMEDOUT), written};
        }
        // Checked even if room is reported too, since a hung-up device can be flagged as writable.
        if (ready > 0 && (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return {SerialStatus::Failure(SerialStep::Write, EIO), written};
        }
    }
    return {WaitForDrain(deadline), written};
}

SerialStatus PosixSerialPort::WaitForDrain(SteadyClock::time_point deadline) {
    const std::uint32_t baud = posix::OutputBaudRate(fd_);
    for (;;) {
        int queued = 0;
        // Tested before the deadline, so a queue found empty just as time runs out still counts as
        // success. A baud rate of 0 gives no basis for a waiting time and would divide by zero
        // below.
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0 || baud == 0) {
            return {};
        }
        const auto now = SteadyClock::now();
        if (now >= deadline) {
            return SerialStatus::Failure(SerialStep::Write, ETIMEDOUT);
        }
        // 96 queued bytes at 9600 baud give 96 * 12 * 1,000,000 / 9600 + 1 = 120,001 microseconds.
        // The product needs 64 bits, as 1000 bytes already make 12,000,000,000; the added 1
        // prevents a zero sleep when the division rounds down to 0.
        const auto transmission = std::chrono::microseconds(
            static_cast<std::uint64_t>(queued) * kMaxBitsPerCharacter * 1'000'000 / baud + 1);
        // The sleep is cut at the deadline, and the queue is then asked again because the estimate
        // may be off.
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(transmission, deadline - now));
    }
}

IoResult PosixSerialPort::Read(std::span<std::uint8_t> buffer) {
    if (buffer.empty()) {
        return {}; // read() would give 0, which means a hang-up
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
            return {{}, static_cast<std::size_t>(n)};
        }
        if (n == 0) {
            // End of file on a terminal: the device hung up.
            return {SerialStatus::Failure(SerialStep::Read, EIO), 0};
        }
        // Nothing waiting is a success with 0 bytes, which callers tell from a hang-up by the
        // status.
        if (errno == EAGAIN) {
            return {};
        }
        if (errno != EINTR) {
            return {SerialStatus::Failure(SerialStep::Read, errno), 0};
        }
    }
}

} // namespace kelsun
