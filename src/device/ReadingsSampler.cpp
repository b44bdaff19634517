/*
 * Paces readings with a timer and keeps them in the history. Ticks, a freed line and Start lead to
 * Take, which reads at once or sets heldBack_ for OnLineFree to pick up. Pause, also reached
 * through StopWith, clears that flag and cancels a read under way through stop_.
 */
#include "device/ReadingsSampler.h"

#include "monitor/MonitorTexts.h"

#include <algorithm>

namespace kelsun {

ReadingsSampler::ReadingsSampler(SampleLine& line, SampleTimer& timer,
                                 std::function<std::chrono::system_clock::time_point()> clock,
                                 Events events)
    : line_(line), timer_(timer), clock_(std::move(clock)), events_(std::move(events)) {}

std::string_view ReadingsSampler::Start() {
    if (!line_.PortOpen()) {
        return kPortNotOpenStatus;
    }
    running_ = true;
    // A stop source stays stopped once requested, so after a Pause each Start needs a fresh one or
    // its first read would be cancelled at once.
    stop_ = std::stop_source();
    timer_.Start(period_);
    Take();
    return {};
}

void ReadingsSampler::Pause() {
    running_ = false;
    heldBack_ = false;
    timer_.Stop();
    stop_.request_stop();
}

void ReadingsSampler::SetPeriod(std::chrono::seconds period) {
    // For example, 0 s becomes 1 s and 90 s becomes 60 s.
    period_ = std::clamp(period, kShortestPeriod, kLongestPeriod);
    if (running_) {
        timer_.Start(period_);
    }
}

void ReadingsSampler::OnTick() {
    if (running_) {
        Take();
    }
}

void ReadingsSampler::OnLineFree() {
    if (running_ && heldBack_) {
        Take();
    }
}

void ReadingsSampler::OnPortClosed(bool lost) {
    if (running_) {
        StopWith(lost ? SamplerText::LineLost : SamplerText::PortClosed);
    }
}

void ReadingsSampler::Take() {
    if (!line_.PortOpen()) {
        StopWith(SamplerText::PortClosed);
        return;
    }
    // reading_ covers a call that arrives while Read is still on the stack, so readings never
    // nest.
    if (reading_ || line_.Busy()) {
        heldBack_ = true; // ticks due meanwhile merge into this one
        return;
    }
    heldBack_ = false;
    reading_ = true;
    const ReadingRead read = line_.Read(clock_(), stop_.get_token());
    reading_ = false;
    switch (read.end) {
    case ReadingEnd::None:
        history_.Add(read.sample);
        if (events_.sampled) {
            events_.sampled(read.sample);
        }
        break;
    case ReadingEnd::LineLost:
        StopWith(SamplerText::LineLost);
        break;
    // A cancelled read leaves no sample and raises no event.
    case ReadingEnd::Cancelled:
        break;
    }
}

void ReadingsSampler::StopWith(std::string_view reason) {
    Pause();
    if (events_.stopped) {
        events_.stopped(reason);
    }
}

} // namespace kelsun
