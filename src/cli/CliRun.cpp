/*
 * Takes a command line to its exit status. RunCliArguments parses the arguments and either reports
 * the refusal or hands the options to RunCli. RunCli answers help and version first, then the
 * commands that need no CliRunner; the others share one runner, which collects their failures and
 * whose Finish() settles the status.
 */
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/CliPaths.h"
#include "cli/CliRunner.h"
#include "common/Version.h"

#include <algorithm>
#include <ostream>

namespace kelsun {

int RunCliArguments(std::span<const std::string_view> arguments, CliEnvironment& environment) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliArguments(arguments, error);
    if (!options) {
        environment.err << "kelsun-cli: " << error << "\nTry 'kelsun-cli --help'.\n";
        // There are no options to ask after a refusal, so the raw arguments are searched. The JSON
        // goes to stdout, apart from the text on stderr.
        if (std::find(arguments.begin(), arguments.end(), "--json") != arguments.end()) {
            PrintUsageError(environment.out, error, CommandNamedIn(arguments));
        }
        return ToInt(ExitCode::Usage);
    }
    return RunCli(*options, environment);
}

int RunCli(const CliOptions& options, CliEnvironment& environment) {
    // Tested before the version, so help wins when both are set.
    if (options.help) {
        environment.out << (options.commandHelp ? CommandUsage(options.command) : CliUsage());
        return ToInt(ExitCode::Success);
    }
    if (options.version) {
        environment.out << VersionText("kelsun-cli");
        return ToInt(ExitCode::Success);
    }
    // These work on no single port, so they have no runner of one.
    switch (options.command) {
    case CliCommand::Ports:
        return ToInt(RunPorts(options, environment));
    case CliCommand::Line:
        return ToInt(RunLine(options, environment));
    case CliCommand::Records:
        return ToInt(RunRecords(options, environment));
    default:
        break;
    }
    CliRunner runner(options, environment);
    // Every path is checked before the first frame, so that a run is not refused after the
    // device work for a file it could have been refused for at once.
    if (const std::string problem = PathProblem(options); !problem.empty()) {
        runner.Fail(problem);
        // The refusal still gets its result object with --json; only the log is held back.
        return ToInt(runner.Finish(ExitCode::BadFile, false));
    }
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
    // The first switch has already returned for these; they are named so that this one covers
    // every command.
    case CliCommand::Ports:
    case CliCommand::Line:
    case CliCommand::Records:
        break;
    }
    // The command's code is not final: Finish() can turn a success into a bad file when the log
    // cannot be saved, or a failure into an interruption.
    return ToInt(runner.Finish(code, true));
}

} // namespace kelsun
