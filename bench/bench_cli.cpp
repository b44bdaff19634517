// How long `kelsun-cli read` and `kelsun-cli write` take for a KT320 over a paced line, against
// the time their bytes need on the wire.
//
//   bench_cli [rounds, default 3]
//
// The whole command runs as the program runs it (RunCli, blocking waiter): port open,
// identification, then read all, or for write read all, loading the file and write all. The
// simulator releases reply bytes at the line's baud rate and answers 5 ms after each request.
// Floor: every reply byte x 10 bits / baud, plus the latency per transaction.
// Goal: within 1.10 x the floor, as the window's read all and write all.

#include "CountingPort.h"

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "sim/DeviceSimulator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kelsun;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLatency{5};

struct Timing {
    double seconds = 1e9;
    double floorSeconds = 0;
};

// One run of the command; exits the benchmark when the command fails.
Timing TimeCommand(const std::string& line, int baud) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    bench::WireCounts counts;
    std::ostringstream out;
    std::ostringstream err;
    CliEnvironment environment{out, err, false, std::chrono::system_clock::now,
                               [&counts] { return std::make_unique<bench::CountingPort>(counts); }};
    const auto start = Clock::now();
    const int status = RunCliArguments(arguments, environment);
    Timing timing;
    timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    timing.floorSeconds = bench::FloorSeconds(counts, baud, kLatency);
    if (status != 0) {
        std::fprintf(stderr, "%s: exit %d\n%s", line.c_str(), status, err.str().c_str());
        std::exit(1);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string file =
        (std::filesystem::temp_directory_path() / "kelsun-bench-cli.ini").string();
    std::printf("%-8s %-10s %9s %9s %11s\n", "baud", "command", "floor s", "time s", "time/floor");
    for (const int baud : {9600, 115200}) {
        SimulatorOptions options;
        options.shaping.latency = kLatency;
        std::string error;
        const auto simulator = DeviceSimulator::Start(options, error);
        if (!simulator) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
        const std::string line =
            " --port " + simulator->PortPath() + " --baud " + std::to_string(baud) + " ";
        const struct {
            const char* name;
            std::string arguments;
        } commands[] = {{"read", "read" + line + "-o " + file}, {"write", "write" + line + file}};
        for (const auto& command : commands) {
            Timing best;
            for (int round = 0; round < rounds; ++round) {
                const Timing t = TimeCommand(command.arguments, baud);
                if (t.seconds < best.seconds) {
                    best = t;
                }
            }
            std::printf("%-8d %-10s %9.3f %9.3f %11.2f\n", baud, command.name, best.floorSeconds,
                        best.seconds, best.seconds / best.floorSeconds);
        }
    }
    std::filesystem::remove(file);
    return 0;
}
