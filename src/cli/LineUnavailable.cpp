// The line and its records in a build without the record store (the Windows cross build: MinGW
// has no SQLite or libpq).

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/CliRunner.h"

#include <ostream>
#include <string>

namespace kelsun {
namespace {

ExitCode NotInThisBuild(const CliOptions& options, CliEnvironment& environment) {
    const std::string message = std::string(CommandName(options.command)) +
                                " is not in this build (it has no record store)";
    environment.err << "kelsun-cli: " << message << "\n";
    if (options.json) {
        PrintUsageError(environment.out, message, options.command);
    }
    return ExitCode::Usage;
}

} // namespace

ExitCode RunLine(const CliOptions& options, CliEnvironment& environment) {
    return NotInThisBuild(options, environment);
}

ExitCode RunRecords(const CliOptions& options, CliEnvironment& environment) {
    return NotInThisBuild(options, environment);
}

} // namespace kelsun
