#pragma once

#include "device/ReadingRead.h"
#include "device/SampleHistory.h"

#include <chrono>
#include <functional>
#include <stop_token>
#include <string_view>

namespace kelsun {

// The timer that paces the sampler: the window's timer, or a loop's pause in kelsun-cli.
class SampleTimer {
public:
    virtual ~SampleTimer() = default;
    // Ticks every `period` from now on (a running timer restarts).
    virtual void Start(std::chrono::milliseconds period) = 0;
    virtual void Stop() = 0;
};

// The line as the sampler reads through it: the link every other operation uses.
class SampleLine {
public:
    virtual ~SampleLine() = default;
    virtual bool PortOpen() const = 0;
    // A transaction waits or a device operation runs: a reading now would nest with it.
    virtual bool Busy() const = 0;
    // One reading of what "刷新" reads (ReadReadingSample), stamped `time`.
    virtual ReadingRead Read(std::chrono::system_clock::time_point time,
                             const std::stop_token& stop) = 0;
};

// Why sampling stopped on its own (UTF-8, as the window shows it).
namespace SamplerText {
inline constexpr std::string_view PortClosed = "串口已关闭，监测已停止";
inline constexpr std::string_view LineLost = "连接断开，监测已停止";
} // namespace SamplerText

// Reads the device's signal strength and readings at a fixed period into a bounded history.
// A missed reply is a sample with the value missing. A reading never nests with another
// transaction or device operation: a tick that finds the line busy is held back, ticks that
// fall due meanwhile merge into it, and it runs when the line is free (OnLineFree). Sampling
// stops when the port closes or the device goes away, and says why.
//
// Threads: the thread that runs device operations only.
class ReadingsSampler {
public:
    static constexpr std::chrono::seconds kShortestPeriod{1};
    static constexpr std::chrono::seconds kLongestPeriod{60};
    static constexpr std::chrono::seconds kDefaultPeriod{2};

    struct Events {
        std::function<void(const ReadingSample&)> sampled;
        // Sampling stopped on its own; the text says why.
        std::function<void(std::string_view)> stopped;
    };

    ReadingsSampler(SampleLine& line, SampleTimer& timer,
                    std::function<std::chrono::system_clock::time_point()> clock, Events events);

    // Starts sampling with a first reading at once. Refused with the port closed: returns the
    // text that says so (and nothing starts), otherwise an empty text.
    std::string_view Start();
    // Stops the timer; the history stays. A reading under way ends at its next wait.
    void Pause();
    bool Running() const { return running_; }

    // Kept between kShortestPeriod and kLongestPeriod; a running timer takes it at once.
    void SetPeriod(std::chrono::seconds period);
    std::chrono::seconds Period() const { return period_; }

    // The timer's tick.
    void OnTick();
    // The line has become free: a held-back tick runs now.
    void OnLineFree();
    // The port was closed (by the technician) or lost (the adapter went away).
    void OnPortClosed(bool lost);

    const SampleHistory& History() const { return history_; }
    void ClearHistory() { history_.Clear(); }

private:
    void Take();
    void StopWith(std::string_view reason);

    SampleLine& line_;
    SampleTimer& timer_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    Events events_;
    SampleHistory history_;
    std::chrono::seconds period_ = kDefaultPeriod;
    bool running_ = false;
    bool heldBack_ = false;
    bool reading_ = false;
    std::stop_source stop_;
};

} // namespace kelsun
