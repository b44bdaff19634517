// The Linux side of CliPlatform.h.

#include "cli/CliPlatform.h"

#include "cli/CliPaths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelsun {

std::string SerialPortPath(std::string_view portName) {
    return std::string(portName);
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

SaveResult SaveFile(const std::string& destination, std::string_view bytes, FileMode mode,
                    Existing existing) {
    const std::string path = LinkTarget(destination);
    // Written beside the destination and then moved over it, so that a failed write (a full
    // disk) leaves an earlier file whole.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return {std::strerror(errno)};
    }
    std::string error;
    if (mode == FileMode::Shared) {
        // mkostemp makes the file owner-only; a shared file gets what the umask allows.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, static_cast<mode_t>(0666) & ~mask) != 0) {
            error = std::strerror(errno);
        }
    }
    std::size_t written = 0;
    while (error.empty() && written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno != EINTR) {
            error = std::strerror(errno);
        } else if (count > 0) {
            written += static_cast<std::size_t>(count);
        }
    }
    if (error.empty() && fsync(fd) != 0) {
        error = std::strerror(errno);
    }
    if (close(fd) != 0 && error.empty()) {
        error = std::strerror(errno);
    }
    bool taken = false;
    if (error.empty()) {
        // link() refuses an existing destination, rename() replaces it in one step.
        const int moved = existing == Existing::Refuse ? link(temporary.c_str(), path.c_str())
                                                       : rename(temporary.c_str(), path.c_str());
        if (moved != 0) {
            taken = errno == EEXIST;
            error = std::strerror(errno);
        }
    }
    unlink(temporary.c_str()); // after link() the destination holds the file; after rename() gone
    return {error, taken};
}

std::string WriteAccessProblem(const std::string& path) {
    return access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

std::string ReadAccessProblem(const std::string& path) {
    return access(path.c_str(), R_OK) == 0 ? std::string() : std::strerror(errno);
}

struct InterruptWatch::State {
    std::stop_source stop;
    sigset_t signals{};
    sigset_t previousMask{};
    std::atomic<bool> closing{false};
    std::thread taker;
};

InterruptWatch::InterruptWatch() : state_(std::make_unique<State>()) {
    State& state = *state_;
    sigemptyset(&state.signals);
    sigaddset(&state.signals, SIGINT);
    sigaddset(&state.signals, SIGTERM);
    // Blocked here, and so in every thread started from now on: only sigwait() takes them.
    pthread_sigmask(SIG_BLOCK, &state.signals, &state.previousMask);
    state.taker = std::thread([&state] {
        for (;;) {
            int signal = 0;
            if (sigwait(&state.signals, &signal) != 0 || state.closing.load()) {
                return;
            }
            state.stop.request_stop();
        }
    });
}

InterruptWatch::~InterruptWatch() {
    state_->closing.store(true);
    // Blocked everywhere and taken only by the taker's sigwait(): this wakes it to see `closing`,
    // it ends nothing.
    pthread_kill(state_->taker.native_handle(), // NOLINT(bugprone-bad-signal-to-kill-thread)
                 SIGTERM);
    state_->taker.join();
    pthread_sigmask(SIG_SETMASK, &state_->previousMask, nullptr);
}

std::stop_token InterruptWatch::Token() const {
    return state_->stop.get_token();
}

std::tm LocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace kelsun
