#pragma once

#include <cstdint>

namespace kelsun {

// What a wait of the receive thread ended on.
enum class PortWait : std::uint8_t {
    Woken,  // the wake-up was signalled (or the wait was cut short): take up the new state
    Input,  // the port has input to read
    Failed, // the port reports a failure (hang-up, unplugged adapter): read what is left,
            // and give the port up when nothing is
};

// The system object a wait can sleep on beside the wake-up: a descriptor that poll()
// reports readable on POSIX, an event handle that becomes signalled on Windows.
#ifdef _WIN32
using NativeWaitable = void*;
inline constexpr NativeWaitable kNoWaitable = nullptr;
#else
using NativeWaitable = int;
inline constexpr NativeWaitable kNoWaitable = -1;
#endif

// An event that one thread sleeps on and others signal, so a thread sleeping on a port
// can be woken without closing anything under it: an eventfd on POSIX, an auto-reset
// event object on Windows.
//
// Threads: Signal may be called from any thread; Drain, Wait and WaitWith by the one
// waiting thread. Creation can fail (no descriptors or handles left): Valid() tells.
class WakeupEvent {
public:
    WakeupEvent();
    ~WakeupEvent();
    WakeupEvent(const WakeupEvent&) = delete;
    WakeupEvent& operator=(const WakeupEvent&) = delete;

    bool Valid() const { return native_ != kNoWaitable; }
    // Makes the event signalled until the next Drain.
    void Signal() const;
    // Clears every signal made so far.
    void Drain() const;
    // Sleeps until the event is signalled. Returns Woken (also when cut short).
    PortWait Wait() const { return WaitWith(kNoWaitable); }
    // Sleeps until the event is signalled (Woken, which wins when both are ready) or
    // `other` is ready: Input, or Failed when a descriptor reports a hang-up or an error.
    // kNoWaitable waits on the event alone.
    PortWait WaitWith(NativeWaitable other) const;

private:
    NativeWaitable native_;
};

} // namespace kelsun
