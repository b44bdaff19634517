#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "serial/PortWatcher.h"
#include "serial/SerialStatus.h"
#include "serial/WakeupEvent.h"

namespace kelsun {

// The receive thread: reads whatever arrives on the watched port and hands each chunk
// (at most 1024 bytes) to the sink, in arrival order. It sleeps on the port and on a
// wake-up event (SerialPort::WaitForInput), so it costs nothing while the line is quiet;
// with no port watched it sleeps on the wake-up alone.
//
// A port that fails (hang-up, unplugged adapter: a failed wait or read) is no
// longer polled; the thread reports it once through the port-lost handler and sleeps
// until the next Watch or Unwatch. The port stays open: closing it is the owner's call.
//
// Threads: the sink and the port-lost handler run on the receive thread; they may call
// Watch and Unwatch (which then do not wait for themselves). Watch and Unwatch are
// thread-safe. The destructor stops the thread cooperatively and joins it.
class ReceiveThread final : public PortWatcher {
public:
    static constexpr std::size_t kChunkCapacity = 1024;
    using ChunkSink = std::function<void(std::span<const std::uint8_t>)>;
    using PortLostHandler = std::function<void(const SerialStatus&)>;

    explicit ReceiveThread(ChunkSink sink, PortLostHandler onPortLost = nullptr);
    ~ReceiveThread() override;
    ReceiveThread(const ReceiveThread&) = delete;
    ReceiveThread& operator=(const ReceiveThread&) = delete;

    // Replaces the watched port (Unwatch the previous one before closing it). False
    // only when the thread could not be started (no wake-up descriptor).
    bool Watch(SerialPort& port) override;
    // Returns once the thread has let go of the port (at once when called on it).
    void Unwatch() override;

private:
    void Run(const std::stop_token& stop);
    void Receive(SerialPort& port, bool lineFailed, std::uint64_t generation);
    void ReportLost(const SerialStatus& status, std::uint64_t generation);
    std::uint64_t ChangePort(SerialPort* port);

    const ChunkSink sink_;
    const PortLostHandler onPortLost_;
    WakeupEvent wakeup_;
    std::array<std::uint8_t, kChunkCapacity> buffer_{}; // used by the thread alone

    std::mutex mutex_;
    std::condition_variable acknowledged_;
    SerialPort* port_ = nullptr;
    bool portLost_ = false;
    std::uint64_t generation_ = 0;     // counts Watch and Unwatch calls
    std::uint64_t seenGeneration_ = 0; // the last generation the thread has taken up
    bool running_ = false;
    std::thread::id threadId_;

    std::jthread thread_; // last: started after, and stopped before, everything above
};

} // namespace kelsun
