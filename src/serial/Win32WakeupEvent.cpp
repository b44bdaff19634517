#include "serial/WakeupEvent.h"

#include <array>
#include <windows.h>

namespace kelsun {

// Auto-reset: the wait that sees the signal also clears it; Drain covers a signal that
// came while the thread was not waiting.
WakeupEvent::WakeupEvent() : native_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

WakeupEvent::~WakeupEvent() {
    if (Valid()) {
        ::CloseHandle(native_);
    }
}

void WakeupEvent::Signal() const {
    ::SetEvent(native_);
}

void WakeupEvent::Drain() const {
    ::ResetEvent(native_);
}

PortWait WakeupEvent::WaitWith(NativeWaitable other) const {
    const std::array<HANDLE, 2> handles{native_, other};
    const DWORD count = other != kNoWaitable ? 2 : 1;
    // The lowest index wins when both are signalled: the wake-up comes first.
    const DWORD result = ::WaitForMultipleObjects(count, handles.data(), FALSE, INFINITE);
    if (result == WAIT_OBJECT_0 + 1) {
        return PortWait::Input;
    }
    return result == WAIT_OBJECT_0 ? PortWait::Woken : PortWait::Failed;
}

} // namespace kelsun
