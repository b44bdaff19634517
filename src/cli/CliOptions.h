#pragma once

#include "serial/ComboBoxOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

enum class CliCommand : std::uint8_t {
    Ports,
    Identify,
    Read,
    Write,
    Diff,
    Reset,
    Restart,
    Watch,
    Line,
    Records,
};

// "write" for CliCommand::Write.
std::string_view CommandName(CliCommand command);

// The help: every command with its usage line, every option the parser accepts, the exit
// statuses. Made from the parser's own tables, so it cannot list an option that is refused or
// leave out one that is accepted.
std::string CliUsage();
// One command's help: its usage line, what it does and the options it takes.
std::string CommandUsage(CliCommand command);

// One run of kelsun-cli as its command line asks for it.
struct CliOptions {
    CliCommand command = CliCommand::Ports;
    bool help = false;
    // `COMMAND --help`: that command's help rather than the whole.
    bool commandHelp = false;
    bool version = false;
    // The port path in sPort; the line settings by the window's list indexes.
    ComboBoxOptions line = DefaultPortSettings();
    // The configuration file: read's -o, write's and diff's FILE, line's --file.
    std::string file;
    std::string backupDir;
    std::string logPath;
    bool json = false;
    bool verify = false;
    bool yes = false;
    bool includePassword = false;
    // write: a file saved from another model is written all the same.
    bool force = false;
    // watch: seconds between samples, how many (0: until interrupted) and the CSV file.
    int periodSeconds = 2;
    long long count = 0;
    std::string csvPath;
    // line: one station per port, in this order (each named once); the per-device value table;
    // --once and --rewrite-passed. line and records: where the records are (empty: the default).
    std::vector<std::string> ports;
    std::string valuesPath;
    std::string recordPlace;
    bool once = false;
    bool rewritePassed = false;
};

// The run the arguments (without the program name) ask for; nothing, with `error` set, for an
// unknown command or option, a value outside what the window offers, an option the command does
// not take, or a missing port, file or confirmation. --help or --version anywhere gives that and
// no error (with the command, when one was named, for its own help).
std::optional<CliOptions> ParseCliArguments(std::span<const std::string_view> arguments,
                                            std::string& error);
// The command the arguments name, whether or not they are sound: a refused command line still
// says which command it was for.
std::optional<CliCommand> CommandNamedIn(std::span<const std::string_view> arguments);

} // namespace kelsun
