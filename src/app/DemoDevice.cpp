#include "app/DemoDevice.h"

#include "sim/DeviceModel.h"

namespace kelsun {

namespace {

// A device takes a moment to answer; the demo shows the log as a technician would see it.
constexpr std::chrono::milliseconds kDemoLatency{15};

} // namespace

std::unique_ptr<DeviceSimulator> StartDemoDevice(std::string_view model, std::string& error) {
    SimulatorOptions options;
    if (!model.empty()) {
        const auto parsed = ParseDeviceModel(model);
        if (!parsed) {
            error = "unknown simulated model \"" + std::string(model) +
                    "\" (kt320, kt310b, kt310c, rv or rw)";
            return nullptr;
        }
        options.device.model = *parsed;
    }
    options.shaping.latency = kDemoLatency;
    return DeviceSimulator::Start(options, error);
}

} // namespace kelsun
