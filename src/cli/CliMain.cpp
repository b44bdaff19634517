// kelsun-cli: identify, read, write, compare and reset devices of the family from a script.

#include "cli/CliCommands.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "serial/SystemSerial.h"

#include <chrono>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    using namespace kelsun;
    // Before any other thread starts, so that the signals reach this watch alone.
    const InterruptWatch interrupts;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    CliEnvironment environment{std::cout,
                               std::cerr,
                               StderrIsTerminal(),
                               std::chrono::system_clock::now,
                               MakeSystemSerialPort,
                               interrupts.Token()};
    return RunCliArguments(arguments, environment);
}
