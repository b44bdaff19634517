/*
 * Opens a terminal device in raw mode and exchanges bytes with whatever serves the other end, with
 * a time limit on each receive. The constructor does the whole setup and reports through Ok(),
 * which is to be checked before Send, Receive or Exchange is used. The object owns the descriptor
 * and closes it when destroyed.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kelsun::sim_test {

// The client side of a simulator's line, opened like a serial port with plain POSIX calls.
class PtyClient {
public:
    // O_NOCTTY keeps the line from becoming the controlling terminal of the test process;
    // O_NONBLOCK keeps open and read from waiting, so that poll alone decides how long to wait.
    explicit PtyClient(const std::string& path, speed_t speed = B9600, tcflag_t extraFlags = 0)
        : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        termios settings{};
        if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) {
            return;
        }
        cfmakeraw(&settings);
        // Must follow cfmakeraw, which clears the parity flag and sets 8 data bits: a PARENB in
        // extraFlags would be lost before it.
        settings.c_cflag |= CLOCAL | CREAD | extraFlags;
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        // The flush drops bytes left from before the settings applied.
        ok_ = tcsetattr(fd_, TCSANOW, &settings) == 0 && tcflush(fd_, TCIOFLUSH) == 0;
    }
    ~PtyClient() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool Ok() const { return ok_; }

    bool Send(const std::vector<std::uint8_t>& bytes) {
        // A partial write counts as failure, as does an error, which gives -1.
        return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Reads until `count` bytes came or `bound` passed; returns what came.
    std::vector<std::uint8_t> Receive(std::size_t count,
                                      std::chrono::milliseconds bound = DefaultBound) {
        std::vector<std::uint8_t> received;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (received.size() < count) {
            // Rounds down to whole milliseconds, so less than 1 ms left ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fds{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&fds, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            std::uint8_t buffer[256];
            // Reads no more than is still missing; later bytes stay on the line for the next call.
            const ssize_t got = read(fd_, buffer, std::min(sizeof buffer, count - received.size()));
            if (got > 0) {
                received.insert(received.end(), buffer, buffer + got);
            } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            }
        }
        return received;
    }

    // Sends `request` and collects `replyLength` bytes.
    std::vector<std::uint8_t> Exchange(const std::vector<std::uint8_t>& request,
                                       std::size_t replyLength) {
        return Send(request) ? Receive(replyLength) : std::vector<std::uint8_t>{};
    }

    // Generous: the machine may be busy, and a passing test never waits this long.
    static constexpr std::chrono::milliseconds DefaultBound{5000};

private:
    int fd_;
    bool ok_ = false;
};

} // namespace kelsun::sim_test
