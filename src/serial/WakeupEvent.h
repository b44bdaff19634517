#pragma once

namespace kelsun {

// An eventfd that one thread polls and others signal, so a thread sleeping in poll()
// can be woken without closing a descriptor under it.
//
// Threads: Signal may be called from any thread; Drain and Descriptor by the polling
// thread. Creation can fail (no descriptors left): Valid() tells.
class WakeupEvent {
public:
    WakeupEvent();
    ~WakeupEvent();
    WakeupEvent(const WakeupEvent&) = delete;
    WakeupEvent& operator=(const WakeupEvent&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Makes the descriptor readable until the next Drain.
    void Signal() const;
    // Clears every signal made so far.
    void Drain() const;

private:
    int fd_;
};

} // namespace kelsun
