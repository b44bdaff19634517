#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelsun {

// Command-line options of the program (the window toolkit has removed its own by then):
//   --demo [model]  start the built-in device simulator on a pseudo-terminal and list its port
//                   first, selected; model names a simulated product (the simulator's default
//                   when left out)
//   --port PATH     add a serial device path to the port list (repeatable), for ports that
//                   discovery does not find
struct LaunchOptions {
    bool demo = false;
    std::string demoModel;
    std::vector<std::string> extraPorts;
};

struct LaunchOptionsResult {
    std::optional<LaunchOptions> options; // empty when the arguments are not understood
    std::string error;                    // why, for the user
};

// arguments: without the program name.
LaunchOptionsResult ParseLaunchOptions(const std::vector<std::string>& arguments);

// One line per option, for --help and for errors.
std::string LaunchOptionsUsage();

} // namespace kelsun
