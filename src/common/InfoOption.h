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

// What a program prints for the info option among `arguments`: `usage` for help, the version
// text of `program` for --version; nothing when neither was given.
std::optional<std::string> InfoOptionText(std::span<const std::string_view> arguments,
                                          std::string_view program, std::string_view usage);

} // namespace kelsun
