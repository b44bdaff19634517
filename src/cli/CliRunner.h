#pragma once

#include "cli/CliFailures.h"
#include "cli/CliOptions.h"
#include "cli/ExitCode.h"
#include "config/DeviceConfig.h"
#include "device/HeadlessDevice.h"
#include "device/Operation.h"
#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "models/DeviceType.h"
#include "monitor/LogStamp.h"
#include "monitor/TrafficLog.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

namespace kelsun {

class SerialPort;

// Where a run of kelsun-cli writes and what it runs on; tests and benchmarks give their own
// streams, clock and port.
struct CliEnvironment {
    std::ostream& out;
    std::ostream& err;
    // Progress lines on `err` (when it is a terminal).
    bool progress = false;
    // For the time a file is saved at and the name of a backup.
    WallClock clock = std::chrono::system_clock::now;
    std::function<std::unique_ptr<SerialPort>()> makePort;
    // Asks the run to end between transactions, as Cancel does in the window (SIGINT, SIGTERM).
    std::stop_token stop{};
};

// Prints progress lines "[step/steps] label" to a stream, and keeps the last step reported
// (how far a write got when it was interrupted).
class StreamProgress final : public ProgressSink {
public:
    StreamProgress(std::ostream& stream, bool enabled) : stream_(stream), enabled_(enabled) {}
    void Report(int step, int steps, std::string_view label) override;
    int LastStep() const { return lastStep_; }

private:
    std::ostream& stream_;
    bool enabled_;
    int lastStep_ = 0;
};

// Everything one run talks to the device with: the port, the channel, the traffic log, the
// waiter and the operation, and the device's pages; and what the run reports: its failure lines
// on stderr and, with --json, one result object on stdout. Finish() saves the log whatever the
// outcome, since a failed run is when it is wanted.
class CliRunner {
public:
    CliRunner(const CliOptions& options, CliEnvironment& environment);
    ~CliRunner() = default;
    CliRunner(const CliRunner&) = delete;
    CliRunner& operator=(const CliRunner&) = delete;

    ExitCode OpenPort();
    // Identifies the device (as opening the port in the window does) and reads its identity
    // into the information panel.
    ExitCode Identify(HeadlessDevice& pages);
    // Every page the device type has.
    ExitCode ReadAll(HeadlessDevice& pages);
    // How the operations on `pages` went so far, from their failure report; prints the failed
    // steps not printed yet.
    ExitCode Outcome(HeadlessDevice& pages);
    // Fills the result's port, model, serial number, slave address and Device_ID from what
    // identification read into the pages' record.
    void NoteIdentity(const HeadlessDevice& pages);
    // A failure: "kelsun-cli: PORT: message" on stderr, and in the result's "errors". Every
    // failure line of a run goes through here, so that "errors" is what stderr says.
    void Fail(std::string_view message);
    // Something the user should know that is no failure, on stderr only.
    void Note(std::string_view message);
    // Whether SIGINT or SIGTERM asked the run to end.
    bool Interrupted() const { return operation_.StopRequested(); }
    // The command's own part of the result object ("identity", "differences", ...).
    nlohmann::json& Result() { return result_; }
    int LastProgressStep() const { return progress_.LastStep(); }
    // Ends the run: writes the traffic log to --log (unless `saveLog` is false: the path was
    // refused), says what an interrupted run left undone, prints the result object with --json,
    // and gives the exit status (a log that cannot be written is a bad file).
    ExitCode Finish(ExitCode code, bool saveLog);

    HeadlessDevice& Pages() { return *pages_; }
    // Another set of pages on the same line, for a second reading of the device.
    std::unique_ptr<HeadlessDevice> NewPages();
    Operation& CurrentOperation() { return operation_; }

    std::ostream& Out() { return environment_.out; }
    const CliOptions& Options() const { return options_; }
    std::chrono::system_clock::time_point Now() const { return environment_.clock(); }

private:
    std::ostream& Err() { return environment_.err; }
    // The Device_ID into the pages' record; false, with the failed step reported, when the
    // device did not give it.
    bool ReadDeviceId(HeadlessDevice& pages);
    ExitCode SaveLog();

    const CliOptions& options_;
    CliEnvironment& environment_;
    std::unique_ptr<SerialPort> port_;
    TrafficLog log_;
    BlockingWaiter waiter_;
    DeviceChannel channel_;
    StreamProgress progress_;
    Operation operation_;
    std::unique_ptr<HeadlessDevice> pages_;
    std::vector<ShownFailure> failures_;
    nlohmann::json result_ = nlohmann::json::object();
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace kelsun
