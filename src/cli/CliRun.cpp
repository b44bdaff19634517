#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "common/Version.h"

#include <ostream>

namespace kelsun {

int RunCliArguments(std::span<const std::string_view> arguments, CliEnvironment& environment) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliArguments(arguments, error);
    if (!options) {
        environment.err << "kelsun-cli: " << error << "\nTry 'kelsun-cli --help'.\n";
        return ToInt(ExitCode::Usage);
    }
    return RunCli(*options, environment);
}

int RunCli(const CliOptions& options, CliEnvironment& environment) {
    if (options.help) {
        environment.out << kCliUsage;
        return ToInt(ExitCode::Success);
    }
    if (options.version) {
        environment.out << VersionText("kelsun-cli");
        return ToInt(ExitCode::Success);
    }
    if (options.command == CliCommand::Ports) {
        return ToInt(RunPorts(options, environment));
    }
    CliRunner runner(options, environment);
    ExitCode code = ExitCode::Success;
    switch (options.command) {
    case CliCommand::Identify:
        code = RunIdentify(runner);
        break;
    case CliCommand::Read:
        code = RunRead(runner);
        break;
    case CliCommand::Write:
        code = RunWrite(runner);
        break;
    case CliCommand::Diff:
        code = RunDiff(runner);
        break;
    case CliCommand::Reset:
    case CliCommand::Restart:
        code = RunMaintenance(runner);
        break;
    case CliCommand::Watch:
        code = RunWatch(runner);
        break;
    case CliCommand::Ports:
        break;
    }
    runner.PrintFailuresJson();
    const ExitCode logged = runner.SaveLog();
    return ToInt(code == ExitCode::Success ? logged : code);
}

} // namespace kelsun
