#include "cli/CliRunner.h"

#include "cli/CliPlatform.h"
#include "device/ConfigReader.h"
#include "device/Identification.h"
#include "serial/SerialPort.h"
#include "serial/SystemSerial.h"

#include <ostream>

namespace kelsun {

HeadlessDevice::HeadlessDevice(Operation& operation)
    : session{operation, record, view, deviceType} {
    view.SetSession(&session);
}

void StreamProgress::Report(int step, int steps, std::string_view label) {
    if (enabled_) {
        stream_ << "[" << step << "/" << steps << "] " << label << "\n" << std::flush;
    }
}

CliRunner::CliRunner(const CliOptions& options, CliEnvironment& environment)
    : options_(options), environment_(environment),
      port_(environment.makePort ? environment.makePort() : MakeSystemSerialPort()),
      log_(environment.clock), channel_(*port_, log_, waiter_),
      progress_(environment.err, environment.progress),
      operation_{channel_.Link(), log_, waiter_, progress_, {}}, pages_(NewPages()) {}

std::unique_ptr<HeadlessDevice> CliRunner::NewPages() {
    auto pages = std::make_unique<HeadlessDevice>(operation_);
    pages->view.SetMessageSink([this](std::string_view text, std::string_view caption) {
        Err() << "kelsun-cli: " << (caption.empty() ? "" : std::string(caption) + ": ") << text
              << "\n";
    });
    return pages;
}

ExitCode CliRunner::OpenPort() {
    const SerialStatus status = channel_.Open(options_.line);
    if (status.Ok()) {
        return ExitCode::Success;
    }
    Err() << "kelsun-cli: cannot open " << options_.line.csPort << ": " << status.Message();
    if (const std::string system = status.SystemErrorText(); !system.empty()) {
        Err() << " (" << system << ")";
    }
    if (const std::string holder = status.HolderText(); !holder.empty()) {
        Err() << " " << holder;
    }
    Err() << "\n";
    if (const std::string advice = status.AdviceText(); !advice.empty()) {
        Err() << "kelsun-cli: " << advice << "\n";
    }
    return ExitCode::PortError;
}

ExitCode CliRunner::Identify(HeadlessDevice& pages) {
    if (ConnectDevice(pages.session)) {
        ReadIdentification(pages.session);
    }
    return Outcome(pages);
}

ExitCode CliRunner::ReadAll(HeadlessDevice& pages) {
    kelsun::ReadAll(pages.session);
    return Outcome(pages);
}

ExitCode CliRunner::Outcome(HeadlessDevice& pages) {
    const FailureReport& report = pages.session.report;
    for (; pages.shownFailures < report.steps.size(); ++pages.shownFailures) {
        const FailedStep& step = report.steps[pages.shownFailures];
        std::string message = FailureMessage(step, options_);
        if (!message.empty()) {
            Err() << "kelsun-cli: " << message << "\n";
        }
        failures_.push_back({step, std::move(message)});
    }
    if (report.lineLost) {
        Err() << "kelsun-cli: the port " << options_.line.csPort << " was lost\n";
        return ExitCode::PortError;
    }
    if (report.Has(FailedAction::NoDevice)) {
        return ExitCode::NoDevice;
    }
    return report.Failed() ? ExitCode::DeviceFailed : ExitCode::Success;
}

void CliRunner::PrintFailuresJson() {
    if (options_.json && !failures_.empty()) {
        PrintFailures(Out(), failures_);
    }
}

ExitCode CliRunner::SaveLog() {
    if (options_.logPath.empty()) {
        return ExitCode::Success;
    }
    const std::string error =
        SaveFile(options_.logPath, log_.Text(), FileMode::Shared, Existing::Replace);
    if (error.empty()) {
        return ExitCode::Success;
    }
    Err() << "kelsun-cli: cannot write the log " << options_.logPath << ": " << error << "\n";
    return ExitCode::BadFile;
}

} // namespace kelsun
