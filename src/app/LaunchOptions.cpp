/*
 * Turns the argument list into LaunchOptions in one left-to-right pass, or into an error text with
 * no options at the first argument it cannot take. An option's value is the argument right after
 * it, and it is consumed together with the option. ParseLaunchOptions knows just --demo and
 * --port, so "-h" or "--version" reaching it comes back as an unknown argument.
 */
#include "app/LaunchOptions.h"

namespace kelsun {

namespace {

bool IsOption(const std::string& argument) {
    return argument.rfind("--", 0) == 0;
}

} // namespace

LaunchOptionsResult ParseLaunchOptions(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A following "--port" is never taken as a value, so {"--demo", "--port", "/dev/x"} leaves
        // demoModel empty and still lists /dev/x.
        const bool hasValue = i + 1 < arguments.size() && !IsOption(arguments[i + 1]);
        if (argument == "--demo") {
            options.demo = true;
            if (hasValue) {
                options.demoModel = arguments[++i];
            }
        } else if (argument == "--port") {
            if (!hasValue || arguments[i + 1].empty()) {
                return {std::nullopt, "--port needs a device path"};
            }
            options.extraPorts.push_back(arguments[++i]);
        } else {
            return {std::nullopt, "unknown argument: " + argument};
        }
    }
    return {options, {}};
}

std::string LaunchOptionsUsage() {
    return "usage: kelsun [--demo [model]] [--port PATH]...\n"
           "  --demo [model]  start the built-in simulated device and select its port\n"
           "  --port PATH     add a serial device path to the port list (repeatable)\n"
           "  -h, --help      this text\n"
           "  --version       the program's version\n";
}

} // namespace kelsun
