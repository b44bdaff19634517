#pragma once

#include "sim/DeviceSimulator.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// The simulated device of the --demo option, running until destroyed.
class DemoDevice {
public:
    virtual ~DemoDevice() = default;
    // The port to open to reach it (a pseudo-terminal).
    virtual std::string PortPath() const = 0;
};

// Starts the demo device: `model` is a simulator model name ("kt320", "kt310b", "kt310c", "rv",
// "rw"; empty for the KT320 gateway). Nothing, with `error` set for the user, when the name is
// unknown or no pseudo-terminal can be had (always on Windows, which has none). The device answers
// like a real one at the line's pace, after a short latency.
std::unique_ptr<DemoDevice> StartDemoDevice(std::string_view model, std::string& error);

// The simulator settings of the demo device for `model` (as above); nothing, with `error` set,
// for an unknown name. POSIX only, with the simulator.
std::optional<SimulatorOptions> DemoSimulatorOptions(std::string_view model, std::string& error);

} // namespace kelsun
