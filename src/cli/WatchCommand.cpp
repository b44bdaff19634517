// kelsun-cli watch: the readings chart's sampling, one line per sample.

#include "cli/CliCommands.h"
#include "cli/CliFiles.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "device/ReadingsSampler.h"
#include "device/SampleCsv.h"
#include "link/DeviceLink.h"
#include "link/Waiter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <ostream>

namespace kelsun {
namespace {

// The sampler's timer in a loop without events: it only keeps the period the loop waits for.
class LoopTimer final : public SampleTimer {
public:
    void Start(std::chrono::milliseconds period) override { period_ = period; }
    void Stop() override {}
    std::chrono::milliseconds Period() const { return period_; }

private:
    std::chrono::milliseconds period_{0};
};

// Nothing else talks to the device during a run of kelsun-cli.
class RunnerLine final : public SampleLine {
public:
    RunnerLine(Operation& operation, std::uint8_t product)
        : operation_(operation), product_(product) {}
    bool PortOpen() const override { return operation_.link.PortOpen(); }
    bool Busy() const override { return false; }
    ReadingRead Read(std::chrono::system_clock::time_point time,
                     const std::stop_token& stop) override {
        return ReadReadingSample(operation_.link, product_, time, stop);
    }

private:
    Operation& operation_;
    std::uint8_t product_;
};

// A sample as --json lists it; a value the device did not answer is null.
nlohmann::json SampleJson(const std::string& time, const ReadingSample& sample, bool withReadings) {
    const auto value = [](const auto& reading) {
        return reading ? nlohmann::json(*reading) : nlohmann::json(nullptr);
    };
    nlohmann::json object = {{"time", time}, {"signal", value(sample.signal)}};
    if (withReadings) {
        object["temperature"] = value(sample.temperature);
        object["humidity"] = value(sample.humidity);
    }
    return object;
}

} // namespace

ExitCode RunWatch(CliRunner& runner) {
    const CliOptions& options = runner.Options();
    std::ofstream csv;
    if (!options.csvPath.empty()) {
        csv.open(options.csvPath, std::ios::binary | std::ios::trunc);
        if (!csv) {
            runner.Fail("cannot write " + options.csvPath);
            return ExitCode::BadFile;
        }
    }
    if (const ExitCode code = runner.OpenPort(); code != ExitCode::Success) {
        return code;
    }
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = runner.Identify(pages); code != ExitCode::Success) {
        return code;
    }
    const std::uint8_t product = pages.record.GetProduct();
    const bool withReadings = HasReadings(product);
    if (csv.is_open()) {
        csv << SampleCsvHeader(withReadings) << std::flush;
    }

    Operation& operation = runner.CurrentOperation();
    RunnerLine line(operation, product);
    LoopTimer timer;
    long long taken = 0;
    bool lost = false;
    nlohmann::json& samples = runner.Result()["samples"] = nlohmann::json::array();
    ReadingsSampler sampler(line, timer, [&runner] { return runner.Now(); },
                            {[&](const ReadingSample& sample) {
                                 ++taken;
                                 const std::string time = SavedAtText(LocalTime(sample.time));
                                 const std::string row = SampleCsvRow(time, sample, withReadings);
                                 if (options.json) {
                                     samples.push_back(SampleJson(time, sample, withReadings));
                                 } else {
                                     runner.Out() << row << std::flush;
                                 }
                                 if (csv.is_open()) {
                                     csv << row << std::flush;
                                 }
                             },
                             [&lost](std::string_view) { lost = true; }});
    sampler.SetPeriod(std::chrono::seconds(options.periodSeconds));

    // Samples are due at fixed steps from the first, whatever each reading took.
    Waiter& waiter = operation.waiter;
    Waiter::TimePoint due = waiter.Now();
    sampler.Start();
    while (sampler.Running() && (options.count == 0 || taken < options.count)) {
        // A reading that took longer than the period is not made up for by a burst.
        due = std::max(due + timer.Period(), waiter.Now());
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - waiter.Now());
        if (!waiter.Pause(std::max(wait, std::chrono::milliseconds(0)), operation.stop)) {
            break; // interrupted: no sample after the stop
        }
        sampler.OnTick();
    }
    if (csv.is_open() && !csv) {
        runner.Fail("cannot write " + options.csvPath);
        return ExitCode::BadFile;
    }
    if (lost) {
        runner.Fail("the port was lost");
        return ExitCode::PortError;
    }
    return runner.Interrupted() ? ExitCode::Interrupted : ExitCode::Success;
}

} // namespace kelsun
