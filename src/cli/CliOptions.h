#pragma once

#include "serial/ComboBoxOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelsun {

inline constexpr std::string_view kCliUsage =
    "usage: kelsun-cli COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  ports                                   list the serial ports\n"
    "  identify --port P [--json]              identify the device and show its identity\n"
    "  read     --port P -o FILE [--include-password]\n"
    "                                          save the device's configuration to FILE\n"
    "  write    --port P FILE [--verify] [--backup DIR] [--include-password] [--force]\n"
    "                                          write FILE to the device; keys FILE lacks keep\n"
    "                                          what the device holds\n"
    "  diff     --port P FILE [--json]         list where FILE differs from the device\n"
    "  reset    --port P --yes                 restore the device's factory settings\n"
    "  restart  --port P --yes                 restart the device\n"
    "  watch    --port P [--period S] [--count N] [--csv FILE]\n"
    "                                          read signal strength (and temperature and\n"
    "                                          humidity where the model has them) every S\n"
    "                                          seconds, one line per sample\n"
    "\n"
    "line options (as the window offers them):\n"
    "  --baud N                110 ... 2000000 (default 9600)\n"
    "  --parity none|odd|even|mark|space  (default none)\n"
    "  --data-bits 5|6|7|8     (default 8)\n"
    "  --stop-bits 1|1.5|2     (default 1)\n"
    "\n"
    "other options:\n"
    "  --verify                after writing, read the device back and compare\n"
    "  --backup DIR            before writing, save what the device holds to\n"
    "                          DIR/<serial number>-<yyyyMMdd-hhmmss>.ini\n"
    "  --include-password      put the MQTT password into saved files (owner-only)\n"
    "  --force                 write a file saved from another model than the device's\n"
    "  --period S              seconds between samples, 1 ... 60 (default 2)\n"
    "  --count N               stop after N samples (default: until interrupted)\n"
    "  --csv FILE              also write the samples to FILE as CSV, with a header\n"
    "  --log FILE              write the traffic log to FILE\n"
    "  --json                  machine-readable results on stdout\n"
    "  -h, --help              this text\n"
    "  --version               the program's version\n"
    "\n"
    "exit status: 0 success; 1 differences found (diff, write --verify); 2 usage error;\n"
    "3 port error (cannot open, lost); 4 no device; 5 the device did not answer or refused\n"
    "(or a page refused a value of the file); 6 bad file (missing, too large, unreadable,\n"
    "a value outside its field, saved from another model, cannot be written)\n";

enum class CliCommand : std::uint8_t { Ports, Identify, Read, Write, Diff, Reset, Restart, Watch };

// One run of kelsun-cli as its command line asks for it.
struct CliOptions {
    CliCommand command = CliCommand::Ports;
    bool help = false;
    bool version = false;
    // The port path in sPort; the line settings by the window's list indexes.
    ComboBoxOptions line = DefaultPortSettings();
    // The configuration file: read's -o, write's and diff's FILE.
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
};

// The run the arguments (without the program name) ask for; nothing, with `error` set, for an
// unknown command or option, a value outside what the window offers, an option the command does
// not take, or a missing port, file or confirmation. --help or --version anywhere gives that and
// no error.
std::optional<CliOptions> ParseCliArguments(std::span<const std::string_view> arguments,
                                            std::string& error);

} // namespace kelsun
