// kelsun-cli records: the production line's records as CSV.

#include "cli/CliCommands.h"
#include "cli/CliPaths.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "cli/RecordPlace.h"
#include "records/RecordStore.h"

#include <ostream>
#include <sstream>

namespace kelsun {
namespace {

// Why the records cannot be read where they are: an export never makes an empty database.
std::string ExportProblem(const CliOptions& options, const RecordPlace& place) {
    if (std::string problem = PathProblem(options); !problem.empty()) {
        return problem;
    }
    if (!place.error.empty()) {
        return place.error;
    }
    return IsPostgresConnection(place.where) ? std::string()
                                             : DatabaseFileProblem(place.where, true);
}

} // namespace

ExitCode RunRecords(const CliOptions& options, CliEnvironment& environment) {
    const auto fail = [&environment](const std::string& message) {
        environment.err << "kelsun-cli: " << message << "\n";
        return ExitCode::BadFile;
    };
    const RecordPlace place = ChooseRecordPlace(options.recordPlace);
    if (const std::string problem = ExportProblem(options, place); !problem.empty()) {
        return fail(problem);
    }
    const auto store = OpenRecordStore(place.where);
    if (!store.Ok()) {
        return fail(store.error);
    }
    if (options.csvPath == "-") {
        const auto exported = store.value->ExportCsv(environment.out);
        environment.out << std::flush;
        return exported.Ok() ? ExitCode::Success : fail(exported.error);
    }
    // Whole or not at all: an export that fails halfway leaves an existing file as it was.
    std::ostringstream csv;
    if (const auto exported = store.value->ExportCsv(csv); !exported.Ok()) {
        return fail(exported.error);
    }
    const SaveResult saved =
        SaveFile(options.csvPath, csv.str(), FileMode::Shared, Existing::Replace);
    return saved.error.empty() ? ExitCode::Success
                               : fail("cannot write " + options.csvPath + ": " + saved.error);
}

} // namespace kelsun
