// The commands that look at or restart the device: ports, identify, reset, restart.

#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"
#include "device/DeviceMaintenance.h"
#include "protocol/RegisterRows.h"
#include "serial/SystemSerial.h"

#include <ostream>

namespace kelsun {

ExitCode RunPorts(const CliOptions& options, CliEnvironment& environment) {
    const std::optional<std::vector<PortEntry>> ports =
        MakeSystemPortEnumerator()->EnumeratePorts();
    if (!ports) {
        environment.err << "kelsun-cli: the system cannot list its serial ports\n";
        return ExitCode::PortError;
    }
    PrintPorts(environment.out, *ports, options.json);
    return ExitCode::Success;
}

ExitCode RunIdentify(CliRunner& runner) {
    if (const ExitCode code = runner.OpenPort(); code != ExitCode::Success) {
        return code;
    }
    HeadlessDevice& pages = runner.Pages();
    if (const ExitCode code = runner.Identify(pages); code != ExitCode::Success) {
        return code;
    }
    PrintIdentity(
        runner.Out(),
        IdentityFromPanel(runner.Options().line.csPort, pages.deviceType, pages.view.Panel()),
        runner.Options().json);
    return ExitCode::Success;
}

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
    runner.Pages().session.ReportMaintenance(
        reset ? BroadcastRow::FactoryReset : BroadcastRow::Restart, result);
    return runner.Outcome(runner.Pages());
}

} // namespace kelsun
