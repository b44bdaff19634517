// The commands that look at or restart the device: ports, identify, reset, restart.

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "device/DeviceMaintenance.h"
#include "protocol/RegisterRows.h"
#include "serial/SystemSerial.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace kelsun {

// Opens no port and so needs no CliRunner, which is why it writes its own error line and result
// object. No value means the listing failed; an empty list is a success.
ExitCode RunPorts(const CliOptions& options, CliEnvironment& environment) {
    const std::optional<std::vector<PortEntry>> ports =
        MakeSystemPortEnumerator()->EnumeratePorts();
    const ExitCode code = ports ? ExitCode::Success : ExitCode::PortError;
    const char* const error = "the system cannot list its serial ports";
    if (!ports) {
        environment.err << "kelsun-cli: " << error << "\n";
    }
    if (options.json) {
        // The "ports" key is there even after a failure, as the list of no entries.
        nlohmann::json details = {{"ports", PortsJson(ports.value_or(std::vector<PortEntry>{}))}};
        if (!ports) {
            details["errors"] = {error};
        }
        PrintResult(environment.out, options, code, {}, details);
    } else if (ports) {
        PrintPorts(environment.out, *ports);
    }
    return code;
}

ExitCode RunIdentify(CliRunner& runner) {
    if (const ExitCode code = runner.OpenPort(); code != ExitCode::Success) {
        return code;
    }
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = runner.Identify(pages); code != ExitCode::Success) {
        return code;
    }
    const IdentityReport identity =
        IdentityReportOf(runner.Options().line.csPort, pages, pages.view.Panel());
    // Text goes out at once, while the JSON form waits in the result object until Finish prints
    // it.
    if (runner.Options().json) {
        runner.Result()["identity"] = IdentityJson(identity);
    } else {
        PrintIdentity(runner.Out(), identity);
    }
    return ExitCode::Success;
}

// Serves two commands: Reset is told apart by the options, and the other one restarts. The device
// is identified first, so nothing is sent to reset or restart it when identification failed.
ExitCode RunMaintenance(CliRunner& runner) {
    if (const ExitCode code = runner.OpenPort(); code != ExitCode::Success) {
        return code;
    }
    if (const ExitCode code = runner.Identify(runner.Pages()); code != ExitCode::Success) {
        return code;
    }
    const bool reset = runner.Options().command == CliCommand::Reset;
    const MaintenanceResult result =
        reset ? FactoryReset(runner.CurrentOperation()) : Restart(runner.CurrentOperation());
    // FactoryReset and Restart are given the operation, not the session, so their result has to be
    // handed to the session before Outcome can turn it into messages and an exit code.
    runner.Pages().session.ReportMaintenance(
        reset ? BroadcastRow::FactoryReset : BroadcastRow::Restart, result);
    return runner.Outcome(runner.Pages());
}

} // namespace kelsun
