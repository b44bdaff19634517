#include "cli/CliRunner.h"

#include "cli/CliPlatform.h"
#include "device/ConfigReader.h"
#include "device/Identification.h"
#include "serial/SerialPort.h"
#include "serial/SystemSerial.h"

#include <ostream>

namespace kelsun {

namespace {

constexpr std::string_view kStatusMark = "收←◆ ";
constexpr std::string_view kFailureWord = "失败";

// The status lines of a stretch of the log ("\r\n\r\n" + stamp + text) that report a failure,
// without their stamps.
std::vector<std::string> FailureLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        const std::size_t mark = line.find(kStatusMark);
        if (!line.empty() && line.front() == '[' && mark != std::string_view::npos &&
            line.find(kFailureWord) != std::string_view::npos) {
            lines.emplace_back(line.substr(mark + kStatusMark.size()));
        }
        start = end + 2;
    }
    return lines;
}

} // namespace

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
    if (!ConnectDevice(pages.session)) {
        if (pages.session.lineLost) {
            return Outcome(pages);
        }
        Err() << "kelsun-cli: no device answered on " << options_.line.csPort << " at "
              << options_.line.csBaud << " baud\n";
        return ExitCode::NoDevice;
    }
    if (!ReadIdentification(pages.session)) {
        const ExitCode code = Outcome(pages);
        if (code == ExitCode::Success) {
            Err() << "kelsun-cli: the device stopped answering identification\n";
            return ExitCode::DeviceFailed;
        }
        return code;
    }
    return Outcome(pages);
}

ExitCode CliRunner::ReadAll(HeadlessDevice& pages) {
    kelsun::ReadAll(pages.session);
    return Outcome(pages);
}

ExitCode CliRunner::Outcome(const HeadlessDevice& pages) {
    ShowFailures();
    if (pages.session.lineLost) {
        Err() << "kelsun-cli: the port " << options_.line.csPort << " was lost\n";
        return ExitCode::PortError;
    }
    return pages.session.failures == 0 ? ExitCode::Success : ExitCode::DeviceFailed;
}

void CliRunner::ShowFailures() {
    for (const std::string& line : FailureLines(log_.TakeAppended().text)) {
        Err() << "kelsun-cli: " << line << "\n";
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
