/*
 * Runs a loop that sleeps on the watched port and passes what it reads to the sink. Callers swap
 * the port under the mutex, raise a generation number and signal the wake-up; the loop copies port
 * and generation under that mutex, then waits, reads and calls back unlocked. The generation tells
 * Unwatch when the loop has dropped the old port and marks a late failure as stale.
 */
#include "serial/ReceiveThread.h"

#include <cerrno>

#include "serial/SerialPort.h"

namespace kelsun {

ReceiveThread::ReceiveThread(ChunkSink sink, PortLostHandler onPortLost)
    : sink_(std::move(sink)), onPortLost_(std::move(onPortLost)) {
    if (wakeup_.Valid()) {
        // Set before the thread exists, so it needs no lock and cannot overwrite the false that
        // Run stores on exit.
        running_ = true;
        thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }
}

ReceiveThread::~ReceiveThread() {
    // The stop request runs the callback in Run, which signals the wake-up; otherwise a thread
    // asleep on a quiet line would never reach the join.
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ReceiveThread::Watch(SerialPort& port) {
    if (!wakeup_.Valid()) {
        return false;
    }
    ChangePort(&port);
    return true;
}

void ReceiveThread::Unwatch() {
    const std::uint64_t generation = ChangePort(nullptr);
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == threadId_) {
        return; // called from the sink or the handler: the loop re-reads the port next
    }
    // At least, not equal: if this call made generation 5 and a Watch made 6 before the loop
    // looked, seeing 6 also proves the old port was dropped.
    acknowledged_.wait(lock, [&] { return seenGeneration_ >= generation || !running_; });
}

std::uint64_t ReceiveThread::ChangePort(SerialPort* port) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        port_ = port;
        portLost_ = false;
        generation = ++generation_;
    }
    wakeup_.Signal();
    return generation;
}

void ReceiveThread::Run(const std::stop_token& stop) {
    std::stop_callback wakeOnStop(stop, [this] { wakeup_.Signal(); });
    {
        std::lock_guard lock(mutex_);
        threadId_ = std::this_thread::get_id();
    }
    while (!stop.stop_requested()) {
        SerialPort* port = nullptr;
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            if (seenGeneration_ != generation_) {
                // No port pointer from an earlier pass is in use here, so the waiting Unwatch may
                // return.
                seenGeneration_ = generation_;
                acknowledged_.notify_all();
            }
            port = portLost_ ? nullptr : port_;
            generation = generation_;
        }
        const PortWait wait = port != nullptr ? port->WaitForInput(wakeup_) : wakeup_.Wait();
        if (wait == PortWait::Woken) {
            // Watch, Unwatch or stop: take the new state up before touching the port.
            wakeup_.Drain();
            continue;
        }
        // A failed wait still leads to a read, so bytes that arrived before a hang-up reach the
        // sink.
        if (port != nullptr) {
            Receive(*port, wait == PortWait::Failed, generation);
        }
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    acknowledged_.notify_all();
}

void ReceiveThread::Receive(SerialPort& port, bool lineFailed, std::uint64_t generation) {
    const IoResult result = port.Read(buffer_);
    if (!result.status.Ok()) {
        ReportLost(result.status, generation);
    } else if (result.count > 0) {
        sink_(std::span<const std::uint8_t>(buffer_.data(), result.count));
    } else if (lineFailed) {
        // Nothing to read yet the port keeps signalling: waiting on it again would spin.
        ReportLost(SerialStatus::Failure(SerialStep::Read, EIO), generation);
    }
}

void ReceiveThread::ReportLost(const SerialStatus& status, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            return; // the port was changed meanwhile; its failure is no longer news
        }
        // Set before the handler runs, so a Watch made inside it clears the flag for good; the
        // lock is released first because Watch takes it too.
        portLost_ = true;
    }
    if (onPortLost_) {
        onPortLost_(status);
    }
}

} // namespace kelsun
