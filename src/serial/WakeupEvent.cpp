#include "serial/WakeupEvent.h"

#include <array>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kelsun {

WakeupEvent::WakeupEvent() : native_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeupEvent::~WakeupEvent() {
    if (Valid()) {
        ::close(native_);
    }
}

void WakeupEvent::Signal() const {
    const std::uint64_t one = 1;
    // Can only fail when the counter is near overflow, which leaves it readable anyway.
    [[maybe_unused]] const ssize_t n = ::write(native_, &one, sizeof one);
}

void WakeupEvent::Drain() const {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(native_, &count, sizeof count);
}

PortWait WakeupEvent::WaitWith(NativeWaitable other) const {
    // poll() skips a negative descriptor: with kNoWaitable only the wake-up counts.
    std::array<pollfd, 2> fds{{{native_, POLLIN, 0}, {other, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
        return PortWait::Woken; // EINTR: the caller looks again
    }
    if ((fds[0].revents & POLLIN) != 0) {
        return PortWait::Woken;
    }
    if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return PortWait::Failed;
    }
    return fds[1].revents != 0 ? PortWait::Input : PortWait::Woken;
}

} // namespace kelsun
