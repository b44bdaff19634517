/*
 * Turns a model name into simulator settings, starts the simulator with them and hands it out
 * behind the DemoDevice interface. Failures come back as an empty result, with the reason in the
 * caller's error text.
 */
#include "app/DemoDevice.h"

#include "models/ModelTable.h"

namespace kelsun {

namespace {

// A device takes a moment to answer; the demo shows the log as a technician would see it.
constexpr std::chrono::milliseconds kDemoLatency{15};

// Owns the simulator, so destroying the demo device destroys the simulator with it.
class SimulatorDemo final : public DemoDevice {
public:
    explicit SimulatorDemo(std::unique_ptr<DeviceSimulator> simulator)
        : simulator_(std::move(simulator)) {}
    std::string PortPath() const override { return simulator_->PortPath(); }

private:
    std::unique_ptr<DeviceSimulator> simulator_;
};

} // namespace

std::optional<SimulatorOptions> DemoSimulatorOptions(std::string_view model, std::string& error) {
    SimulatorOptions options;
    // An empty name keeps the model that SimulatorOptions starts with.
    if (!model.empty()) {
        const auto parsed = TypeFromCommandLineName(model);
        if (!parsed) {
            error = "unknown simulated model \"" + std::string(model) +
                    "\" (kt320, kt310b, kt310c, rv or rw)";
            return std::nullopt;
        }
        options.device.model = *parsed;
    }
    options.shaping.latency = kDemoLatency;
    return options;
}

std::unique_ptr<DemoDevice> StartDemoDevice(std::string_view model, std::string& error) {
    const std::optional<SimulatorOptions> options = DemoSimulatorOptions(model, error);
    if (!options) {
        return nullptr;
    }
    // Start gets the same error text, so its reason reaches the caller unchanged.
    std::unique_ptr<DeviceSimulator> simulator = DeviceSimulator::Start(*options, error);
    if (!simulator) {
        return nullptr;
    }
    return std::make_unique<SimulatorDemo>(std::move(simulator));
}

} // namespace kelsun
