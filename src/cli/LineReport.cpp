/*
 * Reports a production line while its stations work: phases and errors go to stderr, and finished
 * devices go to stdout as text or as one JSON object per line. One mutex keeps the lines of
 * different threads whole and guards the flags and the error list that the calls leave behind.
 * Outcome later reads those flags to choose the exit code, and Summary closes the output with the
 * counters and the errors, so both belong after the stations have ended.
 */
#include "cli/LineReport.h"

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

namespace kelsun {
namespace {

// The dash keeps the words of a device line in their places when a value is empty. The view points
// into the argument, which must outlive it.
std::string_view Word(const std::string& text) {
    return text.empty() ? std::string_view("-") : std::string_view(text);
}

std::string_view PhaseText(StationPhase phase) {
    // With no default case, a compiler can warn when a phase is added without its text.
    switch (phase) {
    case StationPhase::WaitingForDevice:
        return "waiting for a device";
    case StationPhase::Working:
        return "working";
    case StationPhase::WaitingForRemoval:
        return "waiting for the device to be taken away";
    case StationPhase::Ended:
        return "ended";
    }
    return "";
}

std::string PerHourText(double perHour) {
    std::array<char, 32> text{};
    // One decimal, so 41.26 becomes "41.3"; a longer text would be cut to fit the buffer, still
    // terminated.
    std::snprintf(text.data(), text.size(), "%.1f", perHour);
    return text.data();
}

} // namespace

// A failed device's line ends with the reason and any detail, without model or values: port
// "ttyUSB0" with no IMEI and serial number "123" starts "ttyUSB0 failed - 123: ".
std::string DeviceLine(const DeviceResult& result) {
    std::string line = result.port + (result.Passed() ? " passed " : " failed ");
    line += std::string(Word(result.imei)) + " " + std::string(Word(result.serialNumber));
    if (!result.Passed()) {
        line += ": " + std::string(DeviceFailureName(result.failure));
        return result.detail.empty() ? line : line + ": " + result.detail;
    }
    line += " " + std::string(Word(result.model));
    for (const auto& [key, value] : result.values) {
        line.append(" ").append(key).append("=").append(value);
    }
    return line;
}

nlohmann::ordered_json DeviceResultJson(const DeviceResult& result) {
    // Made an object from the start, so a device without values gives {} and not null.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : result.values) {
        values[key] = value;
    }
    const std::chrono::duration<double> duration = result.duration;
    // The ordered type keeps the keys as written here. "failure" is null for a passed device, and
    // both branches are wrapped because a conditional needs one common type. Empty texts stay
    // empty here, without the dash of the text form.
    return {{"type", "device"},
            {"station", result.station},
            {"port", result.port},
            {"result", result.Passed() ? "passed" : "failed"},
            {"failure", result.Passed()
                            ? nlohmann::ordered_json(nullptr)
                            : nlohmann::ordered_json(DeviceFailureName(result.failure))},
            {"detail", result.detail},
            {"model", result.model},
            {"firmware", result.firmware},
            {"imei", result.imei},
            {"serialNumber", result.serialNumber},
            {"iccid", result.iccid},
            {"values", values},
            {"duration", duration.count()}};
}

// One flag per port, indexed by station and false until a device finishes there.
LineReport::LineReport(const CliOptions& options, CliEnvironment& environment)
    : options_(options), environment_(environment), hadDevice_(options.ports.size(), false) {}

std::string_view LineReport::PortOf(std::size_t station) const {
    return station < options_.ports.size() ? std::string_view(options_.ports[station])
                                           : std::string_view("?");
}

// Takes no lock itself: its callers already hold mutex_. The -1 keeps the object on one line, and
// the replace handler swaps invalid bytes for a replacement character where the default would
// throw.
void LineReport::PrintLine(const nlohmann::ordered_json& object) {
    // Values from a device may hold anything; each object stays one line of valid UTF-8.
    environment_.out << object.dump(-1, ' ', false,
                                    nlohmann::ordered_json::error_handler_t::replace)
                     << "\n"
                     << std::flush;
}

void LineReport::PhaseChanged(std::size_t station, StationPhase phase) {
    if (environment_.progress) {
        const std::scoped_lock lock(mutex_);
        environment_.err << PortOf(station) << ": " << PhaseText(phase) << "\n" << std::flush;
    }
}

void LineReport::DeviceFinished(const DeviceResult& result) {
    const std::scoped_lock lock(mutex_);
    if (result.station < hadDevice_.size()) {
        // Set for a failed device as well: the station has had its device either way.
        hadDevice_[result.station] = true;
    }
    // Never cleared, so one failed device among a hundred passed ones still decides the exit code.
    deviceFailed_ = deviceFailed_ || !result.Passed();
    if (options_.json) {
        PrintLine(DeviceResultJson(result));
    } else {
        environment_.out << DeviceLine(result) << "\n" << std::flush;
    }
}

void LineReport::StationFailed(std::size_t station, std::string_view why) {
    const std::scoped_lock lock(mutex_);
    stationFailed_ = true;
    const std::string message = std::string(PortOf(station)) + ": " + std::string(why);
    environment_.err << "kelsun-cli: " << message << "\n" << std::flush;
    // The kept message includes the port, since the summary's "errors" is one list for all
    // stations; the object below has the port in its own field.
    errors_.push_back(message);
    if (options_.json) {
        PrintLine(
            {{"type", "station"}, {"station", station}, {"port", PortOf(station)}, {"error", why}});
    }
}

// Sets no flag, so Outcome does not see it; the caller picks the exit code for such a failure.
void LineReport::Fail(std::string_view message) {
    const std::scoped_lock lock(mutex_);
    environment_.err << "kelsun-cli: " << message << "\n" << std::flush;
    errors_.push_back(message);
}

void LineReport::Progress(std::string_view message) {
    if (environment_.progress) {
        const std::scoped_lock lock(mutex_);
        environment_.err << message << "\n" << std::flush;
    }
}

// A lost station outweighs a failed device, and either outweighs an interruption.
ExitCode LineReport::Outcome(bool interrupted) const {
    const std::scoped_lock lock(mutex_);
    if (stationFailed_) {
        return ExitCode::PortError;
    }
    if (deviceFailed_) {
        return ExitCode::DeviceFailed;
    }
    const bool everyStationHadDevice =
        std::all_of(hadDevice_.begin(), hadDevice_.end(), [](bool had) { return had; });
    // A stop is the ordinary end of a run without --once and gives Success. With --once and 3
    // ports, a stop after only 2 stations had a device gives Interrupted; after all 3 it is
    // Success.
    return interrupted && options_.once && !everyStationHadDevice ? ExitCode::Interrupted
                                                                  : ExitCode::Success;
}

void LineReport::Summary(ExitCode code, const std::optional<LineCounters>& ran,
                         std::string_view records) {
    const std::scoped_lock lock(mutex_);
    // Without counters the JSON summary still has its number fields, from a default LineCounters.
    const LineCounters counters = ran.value_or(LineCounters{});
    if (ran) {
        environment_.err << "kelsun-cli: passed " << counters.passed << ", failed "
                         << counters.failed << ", total " << counters.Total() << ", "
                         << PerHourText(counters.perHour) << " per hour\n"
                         << std::flush;
    }
    if (options_.json) {
        const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - started_;
        // "type" tells this object from the device and station ones on the same stream. The code
        // appears twice, as a name and a number: BadFile is "bad-file" and 6.
        PrintLine({{"type", "summary"},
                   {"command", "line"},
                   {"ports", options_.ports},
                   {"records", records},
                   {"result", ResultName(code)},
                   {"exitStatus", ToInt(code)},
                   {"passed", counters.passed},
                   {"failed", counters.failed},
                   {"total", counters.Total()},
                   {"perHour", counters.perHour},
                   {"errors", errors_},
                   {"duration", duration.count()}});
    }
}

} // namespace kelsun
