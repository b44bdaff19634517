// A line in a process of its own, for the tests of what several processes on one record store
// do and of a process killed mid-write.
//
//   line_helper DATABASE LINE_FILE FOLDER IMEI_PREFIX STATIONS
//     runs the line once over STATIONS simulated gateways (IMEIs IMEI_PREFIX + station number,
//     ports in FOLDER) and prints one line per device: its result and its values.
//   line_helper DATABASE LINE_FILE FOLDER IMEI --hold
//     runs the line over one gateway, prints "writing" once the first frame that sets something
//     reached it, and waits for its end (the test kills it).

#include "SimulatedGateway.h"

#include "line/LineEngine.h"
#include "line/LinePlan.h"
#include "serial/PosixSerialPort.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace kelsun;

class PrintingObserver final : public LineObserver {
public:
    void PhaseChanged(std::size_t, StationPhase) override {}
    void DeviceFinished(const DeviceResult& result) override {
        const std::lock_guard lock(mutex_);
        std::cout << DeviceFailureName(result.failure);
        for (const auto& [key, value] : result.values) {
            std::cout << " " << key << "=" << value;
        }
        std::cout << std::endl;
    }
    void StationFailed(std::size_t station, std::string_view why) override {
        const std::lock_guard lock(mutex_);
        std::cerr << "station " << station << ": " << why << std::endl;
    }

private:
    std::mutex mutex_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: line_helper DATABASE LINE_FILE FOLDER IMEI_PREFIX STATIONS|--hold\n";
        return 2;
    }
    const std::string folder = argv[3];
    const std::string imei = argv[4];
    const bool hold = std::string(argv[5]) == "--hold";
    const std::size_t stations = hold ? 1 : std::stoul(argv[5]);

    LineOptions options;
    options.recordPlace = argv[1];
    options.configFile = argv[2];
    options.line.baudRate = 115200;
    options.once = !hold;
    std::vector<std::unique_ptr<DeviceSimulator>> devices;
    for (std::size_t station = 0; station < stations; ++station) {
        SimulatorOptions simulator;
        simulator.linkPath = folder + "/" + imei + "-" + std::to_string(station);
        std::string error;
        devices.push_back(DeviceSimulator::Start(simulator, error));
        if (!devices.back()) {
            std::cerr << error << "\n";
            return 1;
        }
        testing::SetImei(*devices.back(), hold ? imei : imei + std::to_string(station));
        options.ports.push_back(simulator.linkPath);
    }
    const LinePreparation preparation = PrepareLine(options);
    for (const std::string& problem : preparation.problems) {
        std::cerr << problem << "\n";
    }
    if (!preparation.plan) {
        return 1;
    }
    LineEnvironment environment;
    environment.makePort = [](const std::string&) { return std::make_unique<PosixSerialPort>(); };
    environment.probeInterval = std::chrono::milliseconds(20);
    environment.hostName = "helper";
    PrintingObserver observer;
    LineEngine engine(preparation.plan, environment, observer);
    engine.Start();
    if (hold && testing::WaitForFirstSettingWrite(*devices.front())) {
        std::cout << "writing" << std::endl;
    }
    engine.Wait();
    return 0;
}
