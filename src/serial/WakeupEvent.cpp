#include "serial/WakeupEvent.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kelsun {

WakeupEvent::WakeupEvent() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeupEvent::~WakeupEvent() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void WakeupEvent::Signal() const {
    const std::uint64_t one = 1;
    // Can only fail when the counter is near overflow, which leaves it readable anyway.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

void WakeupEvent::Drain() const {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
}

} // namespace kelsun
