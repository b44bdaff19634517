// kelsun-devsim: a simulated device of the family on a pseudo-terminal, for trying the utility or
// any Modbus RTU master without hardware.

#include "common/InfoOption.h"
#include "sim/DeviceSimulator.h"
#include "sim/DevsimOptions.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    using namespace kelsun;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const std::optional<std::string> info =
            InfoOptionText(arguments, {"kelsun-devsim", DevsimUsage})) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    std::string error;
    const std::optional<SimulatorOptions> options = ParseDevsimArguments(arguments, error);
    if (!options) {
        std::fprintf(stderr, "kelsun-devsim: %s\n%.*s", error.c_str(),
                     static_cast<int>(DevsimUsage.size()), DevsimUsage.data());
        return 2;
    }

    // Block the stop signals before the serving thread starts, so that it inherits the mask and
    // only sigwait below receives them. A shell script starts background jobs with SIGINT
    // ignored, which would discard it; the default disposition makes `kill -INT` work there too.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const std::unique_ptr<DeviceSimulator> simulator = DeviceSimulator::Start(*options, error);
    if (!simulator) {
        std::fprintf(stderr, "kelsun-devsim: %s\n", error.c_str());
        return 1;
    }
    const ModelDescriptor& profile = ModelOf(options->device.model);
    std::printf("%s\n", simulator->PortPath().c_str());
    std::fflush(stdout);
    const char* mode = !options->device.strictConfigMode ? "every register in any mode"
                       : simulator->InConfigMode()       ? "in configuration mode"
                                                         : "configuration after 0xFFFF = 0x0101";
    std::fprintf(stderr, "kelsun-devsim: %.*s at slave address %u (and 0xFF), %s; Ctrl+C ends\n",
                 static_cast<int>(profile.commandLineName.size()), profile.commandLineName.data(),
                 simulator->SlaveAddress(), mode);

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator->Stop();
    const std::string failure = simulator->TransportError();
    if (!failure.empty()) {
        std::fprintf(stderr, "kelsun-devsim: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
