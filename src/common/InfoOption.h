#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

// The options every program answers before anything else, without a device, a display or
// further checks of the command line.
enum class InfoOption : std::uint8_t { None, Help, Version };

// -h/--help or --version anywhere among the arguments (without the program name); the first
// given wins, so that "--version --help" prints the version.
InfoOption FindInfoOption(std::span<const std::string_view> arguments);

// A program as its info options speak of it.
struct ProgramInfo {
    std::string_view name;  // "kelsun-cli"
    std::string_view usage; // the help text
};

// What a program prints for the info option among `arguments`: its usage for help, its version
// text for --version; nothing when neither was given.
std::optional<std::string> InfoOptionText(std::span<const std::string_view> arguments,
                                          const ProgramInfo& program);

} // namespace kelsun
