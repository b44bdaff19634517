#pragma once

// A POSIX port that counts what crosses it, for floors of wire time.

#include "serial/PosixSerialPort.h"

#include <chrono>
#include <cstddef>

namespace kelsun::bench {

struct WireCounts {
    std::size_t transactions = 0;  // frames written
    std::size_t bytesReceived = 0; // reply bytes read
};

class CountingPort final : public SerialPort {
public:
    explicit CountingPort(WireCounts& counts) : counts_(counts) {}

    SerialStatus Open(const std::string& path, const LineSettings& settings) override {
        return port_.Open(path, settings);
    }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    IoResult InputQueueCount() const override { return port_.InputQueueCount(); }
    SerialStatus Purge(PurgeDirection direction) override { return port_.Purge(direction); }
    IoResult Write(std::span<const std::uint8_t> bytes,
                   std::chrono::milliseconds timeout) override {
        ++counts_.transactions;
        return port_.Write(bytes, timeout);
    }
    IoResult Read(std::span<std::uint8_t> bytes) override {
        const IoResult result = port_.Read(bytes);
        counts_.bytesReceived += result.count;
        return result;
    }
    PortWait WaitForInput(const WakeupEvent& wakeup) override { return port_.WaitForInput(wakeup); }

private:
    WireCounts& counts_;
    PosixSerialPort port_;
};

// Every reply byte's time on the wire (10 bits a byte) plus the device's latency per transaction.
inline double FloorSeconds(const WireCounts& counts, int baud, std::chrono::milliseconds latency) {
    return static_cast<double>(counts.bytesReceived) * 10 / baud +
           static_cast<double>(counts.transactions) *
               std::chrono::duration<double>(latency).count();
}

} // namespace kelsun::bench
