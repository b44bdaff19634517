/*
 * Finds the first help or version option among the arguments and turns it into the text to print;
 * an empty optional means that neither was given.
 */
#include "common/InfoOption.h"
#include "common/Version.h"

namespace kelsun {

InfoOption FindInfoOption(std::span<const std::string_view> arguments) {
    for (const std::string_view argument : arguments) {
        // Whole arguments are compared, so "--help=x" or "-hv" does not count as an option here.
        if (argument == "-h" || argument == "--help") {
            return InfoOption::Help;
        }
        if (argument == "--version") {
            return InfoOption::Version;
        }
    }
    return InfoOption::None;
}

std::optional<std::string> InfoOptionText(std::span<const std::string_view> arguments,
                                          const ProgramInfo& program) {
    switch (FindInfoOption(arguments)) {
    case InfoOption::Help:
        return std::string(program.usage);
    case InfoOption::Version:
        return VersionText(program.name);
    case InfoOption::None:
        break;
    }
    return std::nullopt;
}

} // namespace kelsun
