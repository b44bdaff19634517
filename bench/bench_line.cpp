// Whether the production line's stations slow each other down, and what a station costs while it
// waits for a device.
//
//   bench_line [rounds, default 5] [quiet seconds, default 10]
//
// Rate: one station, then eight stations at once, each with its simulated KT320 at 115200 baud
// (replies paced at the baud rate, 5 ms after each request), every station writing its device
// once: port open, identification, read all, write all, read back and compare, records on a
// SQLite file. The rate of eight is devices per hour of the eight together; the ratio sets it
// against eight times the rate of one, each the best of the rounds. Goal: at least 0.9.
// Waiting: eight stations with the default probe interval (1 s) over a quiet period, once with
// no adapter on their ports and once with adapters on which no device answers (the simulators
// run in this process, so their share is counted too); CPU time of the process per station as
// a share of the period. Goal: about 0 %.

#include "line/LineEngine.h"
#include "line/LinePlan.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kelsun;
using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kStations = 8;
constexpr std::chrono::milliseconds kLatency{5};

// Keys the file lacks keep the device's values: the whole configuration is still read,
// written and compared.
constexpr const char* kLineFile = "[Device]\r\nModel=KT320\r\n[Basic]\r\nDevice_ID=0A0B0C0D\r\n";

class QuietObserver final : public LineObserver {
public:
    void PhaseChanged(std::size_t, StationPhase) override {}
    void DeviceFinished(const DeviceResult& result) override {
        if (!result.Passed()) {
            std::fprintf(stderr, "station %zu: %s: %s\n", result.station,
                         std::string(DeviceFailureName(result.failure)).c_str(),
                         result.detail.c_str());
            std::exit(1);
        }
    }
    void StationFailed(std::size_t station, std::string_view why) override {
        std::fprintf(stderr, "station %zu: %.*s\n", station, static_cast<int>(why.size()),
                     why.data());
        std::exit(1);
    }
};

class Bench {
public:
    Bench() {
        fs::create_directories(dir_);
        std::ofstream(dir_ / "line.ini", std::ios::binary) << kLineFile;
    }
    ~Bench() { fs::remove_all(dir_); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Seconds for `stations` stations to write one device each.
    double TimeLine(std::size_t stations) {
        std::vector<std::unique_ptr<DeviceSimulator>> devices = Plug(stations, {});
        fs::remove(dir_ / "records.sqlite");
        const auto plan = Prepare(stations, true);
        QuietObserver observer;
        LineEngine engine(plan, Environment(std::chrono::milliseconds(20)), observer);
        const auto start = SteadyClock::now();
        engine.Start();
        engine.Wait();
        return std::chrono::duration<double>(SteadyClock::now() - start).count();
    }

    // The process's CPU time per station over `quiet`, as a share of it, while eight stations
    // wait; `adapters`: with simulators on the ports that never answer.
    double WaitingShare(bool adapters, std::chrono::seconds quiet) {
        std::vector<std::unique_ptr<DeviceSimulator>> devices;
        if (adapters) {
            devices = Plug(kStations, InjectedFault::Silent);
        }
        const auto plan = Prepare(kStations, false);
        QuietObserver observer;
        LineEngine engine(plan, Environment(std::chrono::milliseconds(1000)), observer);
        engine.Start();
        // Past the first probes, which open the ports.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double before = CpuSeconds();
        const auto start = SteadyClock::now();
        std::this_thread::sleep_for(quiet);
        const double cpu = CpuSeconds() - before;
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        engine.Stop();
        engine.Wait();
        return cpu / wall / static_cast<double>(kStations);
    }

private:
    std::string Port(std::size_t station) const {
        return (dir_ / ("station" + std::to_string(station))).string();
    }

    std::vector<std::unique_ptr<DeviceSimulator>> Plug(std::size_t stations,
                                                       std::optional<InjectedFault> fault) {
        std::vector<std::unique_ptr<DeviceSimulator>> devices;
        for (std::size_t station = 0; station < stations; ++station) {
            SimulatorOptions options;
            options.shaping.latency = kLatency;
            options.linkPath = Port(station);
            options.frameRecordLimit = 0;
            options.fault = fault.value_or(InjectedFault::None);
            std::string error;
            devices.push_back(DeviceSimulator::Start(options, error));
            if (!devices.back()) {
                std::fprintf(stderr, "simulator: %s\n", error.c_str());
                std::exit(1);
            }
        }
        return devices;
    }

    std::shared_ptr<const LinePlan> Prepare(std::size_t stations, bool once) const {
        LineOptions options;
        options.configFile = (dir_ / "line.ini").string();
        for (std::size_t station = 0; station < stations; ++station) {
            options.ports.push_back(Port(station));
        }
        options.line.baudRate = 115200;
        options.recordPlace = (dir_ / "records.sqlite").string();
        options.once = once;
        // Every round writes the same simulated devices again.
        options.rewritePassed = true;
        const LinePreparation preparation = PrepareLine(options);
        if (!preparation.plan) {
            for (const std::string& problem : preparation.problems) {
                std::fprintf(stderr, "%s\n", problem.c_str());
            }
            std::exit(1);
        }
        return preparation.plan;
    }

    static LineEnvironment Environment(std::chrono::milliseconds probeInterval) {
        LineEnvironment environment;
        environment.makePort = [](const std::string&) {
            return std::make_unique<PosixSerialPort>();
        };
        environment.probeInterval = probeInterval;
        environment.hostName = "bench";
        return environment;
    }

    static double CpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& time) {
            return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
        };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    fs::path dir_ = fs::temp_directory_path() / ("kelsun-bench-line-" + std::to_string(::getpid()));
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::chrono::seconds quiet(argc > 2 ? std::atoi(argv[2]) : 10);
    Bench bench;
    double one = 1e9;
    double eight = 1e9;
    for (int round = 0; round < rounds; ++round) {
        one = std::min(one, bench.TimeLine(1));
        eight = std::min(eight, bench.TimeLine(kStations));
    }
    const double oneRate = 3600.0 / one;
    const double eightRate = 3600.0 * static_cast<double>(kStations) / eight;
    std::printf("one station:    %7.3f s per device, %8.0f devices/h\n", one, oneRate);
    std::printf("eight stations: %7.3f s for eight,  %8.0f devices/h\n", eight, eightRate);
    std::printf("eight / (8 x one): %.2f (goal >= 0.9)\n",
                eightRate / (static_cast<double>(kStations) * oneRate));
    std::printf("CPU per waiting station, no adapter:        %.3f %%\n",
                100.0 * bench.WaitingShare(false, quiet));
    std::printf("CPU per waiting station, adapter no device: %.3f %%\n",
                100.0 * bench.WaitingShare(true, quiet));
    return 0;
}
