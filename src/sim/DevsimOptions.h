#pragma once

#include "sim/DeviceSimulator.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

inline constexpr std::string_view DevsimUsage =
    "usage: kelsun-devsim --model kt320|kt310b|kt310c|rv|rw [options]\n"
    "  --firmware N|old|new   firmware number (kt310c: old = 22, new = 23)\n"
    "  --slave N              slave address of the device's ports, 1-247 (default 1)\n"
    "  --port N               device port the client is connected through, 1-3\n"
    "  --latency-ms N         delay before each reply\n"
    "  --chunks N             send each reply in N pieces\n"
    "  --chunk-pause-ms N     extra pause between the pieces\n"
    "  --silence-ms N         silent period after restart and factory reset (default 1500)\n"
    "  --fault F              silent|exception|badcrc|truncated|noise|noise-before|noise-after|"
    "wrong-address\n"
    "  --strict-config-mode   serve configuration registers only in configuration mode\n"
    "                         (0xFFFF = 0x0101), silent to them outside it\n"
    "  --config-mode          start in configuration mode\n"
    "  --link PATH            also reach the terminal through the symbolic link PATH\n"
    "  -h, --help             this text\n"
    "  --version              the program's version\n";

// The simulator options the command line asks for; nothing, with `error` set, for an unknown
// option, a missing or malformed value, or no --model. `arguments` excludes the program name.
// The program keeps no record of received frames: nobody reads it there.
std::optional<SimulatorOptions> ParseDevsimArguments(std::span<const std::string_view> arguments,
                                                     std::string& error);

} // namespace kelsun
