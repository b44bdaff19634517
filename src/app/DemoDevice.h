#pragma once

#include "sim/DeviceSimulator.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelsun {

// The simulated device of the --demo option, on a pseudo-terminal: `model` is a simulator model
// name ("kt320", "kt310b", "kt310c", "rv", "rw"; empty for the KT320 gateway). Nothing, with
// `error` set for the user, when the name is unknown or no pseudo-terminal can be had. The device
// answers like a real one at the line's pace, after a short latency.
std::unique_ptr<DeviceSimulator> StartDemoDevice(std::string_view model, std::string& error);

} // namespace kelsun
