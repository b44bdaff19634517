/*
 * Carries one run on a port from opening it to its exit status. Device work records failed steps
 * in the pages' session report; Outcome() turns the new ones into stderr lines and typed failures,
 * and derives the exit code from the report. Fail() and NoteIdentity() fill result_ along the way,
 * and Finish() prints it last.
 */
#include "cli/CliRunner.h"

#include "cli/CliOutput.h"
#include "cli/CliPlatform.h"
#include "device/ConfigReader.h"
#include "device/Identification.h"
#include "protocol/RegisterRows.h"
#include "serial/SerialPort.h"
#include "serial/SystemSerial.h"

#include <ostream>
#include <string>

namespace kelsun {

void StreamProgress::Report(int step, int steps, std::string_view label) {
    // Kept even when printing is off, since LastProgressStep() is asked whether or not stderr is a
    // terminal.
    lastStep_ = step;
    if (enabled_) {
        stream_ << "[" << step << "/" << steps << "] " << label << "\n" << std::flush;
    }
}

// Members are built in the order the header declares them, and each needs earlier ones: channel_
// uses *port_, operation_ uses channel_.Link(), NewPages() uses operation_. Moving a declaration
// would hand out something not yet built. The options and the environment are held by reference
// and must outlive the runner.
CliRunner::CliRunner(const CliOptions& options, CliEnvironment& environment)
    : options_(options), environment_(environment),
      port_(environment.makePort ? environment.makePort() : MakeSystemSerialPort()),
      log_(environment.clock), channel_(*port_, log_, waiter_),
      progress_(environment.err, environment.progress), operation_{channel_.Link(), log_, waiter_,
                                                                   progress_, environment.stop},
      pages_(NewPages()) {}

std::unique_ptr<HeadlessDevice> CliRunner::NewPages() {
    auto pages = std::make_unique<HeadlessDevice>(operation_);
    // Messages the pages show become failure lines of the run. The sink captures `this`, so pages
    // given to a caller must not show a message once the runner is gone.
    pages->view.SetMessageSink([this](std::string_view text, std::string_view caption) {
        Fail(ShownMessageLine({std::string(text), std::string(caption)}));
    });
    return pages;
}

ExitCode CliRunner::OpenPort() {
    const SerialStatus status = channel_.Open(options_.line);
    if (status.Ok()) {
        return ExitCode::Success;
    }
    // The system's own text ("No such file or directory"), not its error number.
    std::string message = "cannot open the port: " + status.SystemErrorText();
    // The failing call is named only when a later step than opening failed; for the open itself
    // the message already says so.
    if (const std::string call = status.Message(); status.Step() != SerialStep::Open) {
        message += " (" + call + ")";
    }
    if (const std::string holder = status.HolderText(); !holder.empty()) {
        message += " " + holder;
    }
    Fail(message);
    // Advice is no failure, so it stays out of "errors".
    if (const std::string advice = status.AdviceText(); !advice.empty()) {
        Note(advice);
    }
    return ExitCode::PortError;
}

ExitCode CliRunner::Identify(HeadlessDevice& pages) {
    // Each step runs only if the one before it succeeded, and the identity is noted only after all
    // three. After a failure the result's model and serial number therefore stay null.
    if (ConnectDevice(pages.session) && ReadIdentification(pages.session) && ReadDeviceId(pages)) {
        NoteIdentity(pages);
    }
    return Outcome(pages);
}

bool CliRunner::ReadDeviceId(HeadlessDevice& pages) {
    // Identification leaves it to the Basic page's read; a run's result names the device by it.
    const LinkResult id = pages.session.ReadBroadcast(BroadcastRow::DeviceId);
    if (!id.Ok()) {
        // Outcome() looks only at the report, so returning false without this entry would let the
        // run count as a success.
        pages.session.ReportFailure(FailedAction::Read, -1, BroadcastRow::DeviceId, id);
        return false;
    }
    pages.record.SetDevice_ID(id.data);
    return true;
}

void CliRunner::NoteIdentity(const HeadlessDevice& pages) {
    result_["model"] = ModelName(pages.deviceType);
    result_["serialNumber"] = SerialNumberOf(pages);
    result_["slaveAddress"] = pages.record.GetModbus_Slave_Address();
    result_["deviceId"] = DeviceIdOf(pages.record);
}

void CliRunner::Fail(std::string_view message) {
    Note(message);
    result_["errors"].push_back(message);
}

void CliRunner::Note(std::string_view message) {
    Err() << "kelsun-cli: " << options_.line.csPort << ": " << message << "\n";
}

ExitCode CliRunner::ReadAll(HeadlessDevice& pages) {
    // Qualified because the member of the same name hides the free function.
    kelsun::ReadAll(pages.session);
    return Outcome(pages);
}

ExitCode CliRunner::Outcome(HeadlessDevice& pages) {
    const FailureReport& report = pages.session.report;
    // The count of shown steps lives in the pages, so repeated calls print each step once: with
    // two steps shown and three in the report, only the third is printed.
    for (; pages.shownFailures < report.steps.size(); ++pages.shownFailures) {
        const FailedStep& step = report.steps[pages.shownFailures];
        std::string message = FailureMessage(step, options_);
        // An empty message means no line is to be printed here; the step still goes into failures_
        // with its text.
        if (message.empty()) {
            message = MessageShownElsewhere(step);
        } else {
            Fail(message);
        }
        failures_.push_back({step, std::move(message)});
    }
    // The order ranks the causes: a lost port comes before a missing device, and that before any
    // other failed step.
    if (report.lineLost) {
        Fail("the port was lost");
        return ExitCode::PortError;
    }
    if (report.Has(FailedAction::NoDevice)) {
        return ExitCode::NoDevice;
    }
    return report.Failed() ? ExitCode::DeviceFailed : ExitCode::Success;
}

ExitCode CliRunner::Finish(ExitCode code, bool saveLog) {
    // A stop requested after the work had succeeded changes nothing. This block comes before
    // saving and printing so that the log, "errors" and the exit status all carry the
    // interruption.
    if (Interrupted() && code != ExitCode::Success) {
        code = ExitCode::Interrupted;
        log_.LogStatus("操作已中断");
        const std::string line = "interrupted: " + InterruptedSummary(options_, result_);
        Fail(line);
        for (ShownFailure& failure : failures_) {
            // Cancelled steps take the summary as their text, so "failures" and "errors" say the
            // same.
            if (failure.step.error == LinkError::Cancelled) {
                failure.message = line;
            }
        }
    }
    if (saveLog) {
        // The log is saved whatever the code, but its result replaces only a success: a device
        // failure with an unwritable log stays a device failure.
        if (const ExitCode logged = SaveLog(); code == ExitCode::Success) {
            code = logged;
        }
    }
    if (options_.json) {
        // Counts seconds from the runner's construction, so 1500 ms gives 1.5. Printing comes
        // after SaveLog(), so a log that could not be written is listed in "errors".
        const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - started_;
        result_["duration"] = duration.count();
        PrintResult(Out(), options_, code, failures_, result_);
    }
    return code;
}

ExitCode CliRunner::SaveLog() {
    if (options_.logPath.empty()) {
        return ExitCode::Success;
    }
    const SaveResult saved =
        SaveFile(options_.logPath, log_.Text(), FileMode::Shared, Existing::Replace);
    if (saved.error.empty()) {
        return ExitCode::Success;
    }
    Fail("cannot write the log " + options_.logPath + ": " + saved.error);
    return ExitCode::BadFile;
}

} // namespace kelsun
