/*
 * Runs one thread per port of the plan and keeps the pass and fail counts of the whole line. Start
 * gives each thread a StationPlace made from the shared State: plan, environment, stop token and
 * the counting observer that stands between the stations and the caller's observer. Stop just
 * raises the request, and Wait joins the threads. The destructor does both, so State outlives the
 * threads that refer to it.
 */
#include "line/LineEngine.h"

#include "line/Station.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kelsun {

namespace {

// Indexed by the value of DeviceFailure, so the order must follow the enum; the size check below
// doesn't notice two names swapped.
constexpr std::array<std::string_view, 11> kFailureNames{
    "passed",       "no answer",     "wrong model", "already passed", "no values", "bad value",
    "write failed", "verify failed", "line lost",   "record failed",  "stopped"};
static_assert(kFailureNames.size() == static_cast<std::size_t>(DeviceFailure::Stopped) + 1);

// Counts each finished device before passing it on, so that an observer asking for the counters
// when told of a device finds it counted.
class CountingObserver final : public LineObserver {
public:
    explicit CountingObserver(LineObserver& observer) : observer_(observer) {}

    void Started() {
        const std::lock_guard lock(mutex_);
        started_ = std::chrono::steady_clock::now();
    }

    void PhaseChanged(std::size_t station, StationPhase phase) override {
        observer_.PhaseChanged(station, phase);
    }
    void DeviceFinished(const DeviceResult& result) override {
        {
            // The lock ends before the observer is called: an observer that asks for Counters from
            // there would otherwise lock the same non-recursive mutex twice.
            const std::lock_guard lock(mutex_);
            ++(result.Passed() ? counters_.passed : counters_.failed);
        }
        observer_.DeviceFinished(result);
    }
    void StationFailed(std::size_t station, std::string_view why) override {
        observer_.StationFailed(station, why);
    }

    LineCounters Counters() const {
        const std::lock_guard lock(mutex_);
        LineCounters counters = counters_;
        counters.perHour =
            DevicesPerHour(counters.Total(), std::chrono::steady_clock::now() - started_);
        return counters;
    }

private:
    LineObserver& observer_;
    mutable std::mutex mutex_;
    LineCounters counters_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace

struct LineEngine::State {
    State(std::shared_ptr<const LinePlan> plan, LineEnvironment environment, LineObserver& observer)
        : plan(std::move(plan)), environment(std::move(environment)), counting(observer) {}

    std::shared_ptr<const LinePlan> plan;
    LineEnvironment environment;
    CountingObserver counting;
    std::stop_source stop;
    // Started and joined by the engine's owner thread only.
    std::vector<std::thread> stations;
    bool started = false;
};

LineEngine::LineEngine(std::shared_ptr<const LinePlan> plan, LineEnvironment environment,
                       LineObserver& observer)
    : state_(std::make_unique<State>(std::move(plan), std::move(environment), observer)) {}

LineEngine::~LineEngine() {
    Stop();
    Wait();
}

// A second call does nothing, even after Stop, because started is not reset.
void LineEngine::Start() {
    if (state_->started) {
        return;
    }
    state_->started = true;
    state_->counting.Started();
    const std::vector<std::string>& ports = state_->plan->options.ports;
    for (std::size_t station = 0; station < ports.size(); ++station) {
        // The captured port refers to a string inside the plan, which State keeps alive and
        // unchanged until the threads are joined.
        state_->stations.emplace_back([this, station, &port = ports[station]] {
            const StationPlace place{*state_->plan, state_->environment, state_->counting,
                                     state_->stop.get_token()};
            RunStation(place, station, port);
        });
    }
}

void LineEngine::Stop() {
    state_->stop.request_stop();
}

void LineEngine::Wait() {
    for (std::thread& station : state_->stations) {
        // Threads joined by an earlier Wait are skipped, so the destructor may wait again.
        if (station.joinable()) {
            station.join();
        }
    }
}

LineCounters LineEngine::Counters() const {
    return state_->counting.Counters();
}

double DevicesPerHour(std::size_t devices, std::chrono::duration<double> ran) {
    using Hours = std::chrono::duration<double, std::ratio<3600>>;
    // 3 devices in 20 seconds count as 3 in one minute, 180 per hour; 3 in 90 minutes give 2.
    const Hours counted = std::max<Hours>(ran, std::chrono::minutes(1));
    return static_cast<double>(devices) / counted.count();
}

std::string_view DeviceFailureName(DeviceFailure failure) {
    return kFailureNames.at(static_cast<std::size_t>(failure));
}

} // namespace kelsun
