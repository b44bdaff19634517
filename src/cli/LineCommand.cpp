// kelsun-cli line: the production line without a display.

#include "cli/CliCommands.h"
#include "cli/CliPaths.h"
#include "cli/CliRunner.h"
#include "cli/LineReport.h"
#include "cli/RecordPlace.h"
#include "line/LineEngine.h"
#include "line/LinePlan.h"
#include "records/RecordStore.h"
#include "serial/SerialPort.h"
#include "serial/SystemSerial.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <stop_token>
#include <system_error>

namespace kelsun {
namespace {

std::string HostName() {
    // Zero-filled, and the call is told of 255 bytes, so the last byte stays a terminator even if
    // a long name is cut without one.
    std::array<char, 256> name{};
    return ::gethostname(name.data(), name.size() - 1) == 0 ? std::string(name.data())
                                                            : std::string("localhost");
}

LineOptions LineOptionsOf(const CliOptions& options, const std::string& records) {
    LineOptions line;
    line.configFile = options.file;
    line.ports = options.ports;
    line.line = LineSettingsFrom(options.line);
    line.valuesFile = options.valuesPath;
    // The place already chosen, not options.recordPlace, which is empty when the default applies.
    line.recordPlace = records;
    line.rewritePassed = options.rewritePassed;
    line.once = options.once;
    return line;
}

LineEnvironment LineEnvironmentOf(const CliEnvironment& environment) {
    LineEnvironment line;
    // The factory is copied into the lambda, so it does not refer back to the environment. The
    // port name plays no part in making the object.
    line.makePort = [makePort = environment.makePort](const std::string&) {
        return makePort ? makePort() : MakeSystemSerialPort();
    };
    line.clock = environment.clock;
    line.hostName = HostName();
    return line;
}

// Why the records cannot be kept where they are to go; the default data folder is made first.
std::string RecordPlaceProblem(const CliOptions& options, const RecordPlace& place) {
    if (!place.error.empty()) {
        return place.error;
    }
    // A database connection has no folder to make and no file to check.
    if (IsPostgresConnection(place.where)) {
        return {};
    }
    // Only the default place gets its folder made; for a path given by the user nothing is created
    // here. Folders that exist already are no error.
    if (options.recordPlace.empty()) {
        const std::filesystem::path folder = std::filesystem::path(place.where).parent_path();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            return "cannot make the data folder " + folder.string() + ": " + error.message();
        }
    }
    return DatabaseFileProblem(place.where, false);
}

} // namespace

// Everything that can refuse the run is checked before the engine exists, and each refusal ends in
// BadFile with a summary.
ExitCode RunLine(const CliOptions& options, CliEnvironment& environment) {
    LineReport report(options, environment);
    const RecordPlace place = ChooseRecordPlace(options.recordPlace);
    const std::string shown = ShownRecordPlace(place.where);
    const auto refuse = [&](const std::vector<std::string>& problems) {
        for (const std::string& problem : problems) {
            report.Fail(problem);
        }
        // No counters are passed, as no station ran: the summary then leaves out the tally on
        // stderr.
        report.Summary(ExitCode::BadFile, std::nullopt, shown);
        return ExitCode::BadFile;
    };
    // Paths first, so that a FIFO given as a file is refused without being opened.
    if (std::string problem = PathProblem(options); !problem.empty()) {
        return refuse({problem});
    }
    // Comes before PrepareLine, which is given this same place.
    if (std::string problem = RecordPlaceProblem(options, place); !problem.empty()) {
        return refuse({problem});
    }
    const LinePreparation prepared = PrepareLine(LineOptionsOf(options, place.where));
    if (!prepared.plan) {
        return refuse(prepared.problems);
    }
    report.Progress("records in " + shown);

    // The report is declared before the engine and so is destroyed after it.
    LineEngine engine(prepared.plan, LineEnvironmentOf(environment), report);
    // Started before the callback is registered, because a stop requested earlier calls Stop
    // during that registration.
    engine.Start();
    {
        // Runs at once when the stop came before; otherwise on the thread that takes the signal.
        const std::stop_callback stopOnSignal(environment.stop, [&engine] { engine.Stop(); });
        // The callback must stay registered while this waits. Leaving the block removes it and
        // waits for a call running on another thread, so no Stop can reach the engine after that.
        engine.Wait();
    }
    // Asked only after Wait, when the stations' results are in.
    const ExitCode code = report.Outcome(environment.stop.stop_requested());
    report.Summary(code, engine.Counters(), shown);
    return code;
}

} // namespace kelsun
