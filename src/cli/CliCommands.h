#pragma once

#include "cli/CliOptions.h"
#include "cli/ExitCode.h"

#include <span>
#include <string_view>

namespace kelsun {

class CliRunner;
struct CliEnvironment;

// kelsun-cli as a call: parses the arguments (without the program name), runs the command and
// returns the exit status. main() is this with the process's streams and port.
int RunCliArguments(std::span<const std::string_view> arguments, CliEnvironment& environment);
int RunCli(const CliOptions& options, CliEnvironment& environment);

// One function per command. Every command on a device opens the port and identifies the device
// first, as the window does when its port is opened.
ExitCode RunPorts(const CliOptions& options, CliEnvironment& environment);
ExitCode RunIdentify(CliRunner& runner);
ExitCode RunRead(CliRunner& runner);
// Reads the device first, so that keys the file lacks (a password left out) keep what the
// device holds, then loads the file into the pages as the window's 打开配置 does and writes
// every page as 写设备配置 does.
ExitCode RunWrite(CliRunner& runner);
ExitCode RunDiff(CliRunner& runner);
ExitCode RunMaintenance(CliRunner& runner);
// Samples what the window's 监测 samples at --period, one line per sample on stdout (the CSV
// rows without their header), until --count samples or until interrupted; --csv writes them to
// a file as well, row by row, so an interrupted run keeps what it sampled. Missed readings are
// marked, not fatal; a lost port ends the run.
ExitCode RunWatch(CliRunner& runner);
// The production line over the ports of --ports: the file and value table are checked whole
// first (every problem on stderr, nothing started), then one station per port runs until
// interrupted or, with --once, until each has had a device. One line per device on stdout (a
// JSON object per line with --json); the counters at the end.
ExitCode RunLine(const CliOptions& options, CliEnvironment& environment);
// Every record of the line as CSV, to --csv's file or stdout.
ExitCode RunRecords(const CliOptions& options, CliEnvironment& environment);

} // namespace kelsun
