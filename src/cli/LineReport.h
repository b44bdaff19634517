#pragma once

#include "cli/ExitCode.h"
#include "line/LineEngine.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

struct CliEnvironment;
struct CliOptions;

// "PORT passed IMEI SN MODEL KEY=VALUE..." or "PORT failed IMEI SN: REASON: DETAIL": one word
// per field up to the reason, "-" for an unknown IMEI or serial number, so the columns stay put
// for grep and awk.
std::string DeviceLine(const DeviceResult& result);
// Every field of the result, in this order; `failure` by its name, null for a device that passed.
nlohmann::ordered_json DeviceResultJson(const DeviceResult& result);

// What a run of the line prints as its stations report: one line per device on stdout (a JSON
// object per line with --json), a station's failure on stderr (and as a JSON line), phase
// changes on stderr when it is a terminal; then the counters. The stations call from their
// threads at once; one lock keeps every line whole and in one piece.
class LineReport final : public LineObserver {
public:
    LineReport(const CliOptions& options, CliEnvironment& environment);

    void PhaseChanged(std::size_t station, StationPhase phase) override;
    void DeviceFinished(const DeviceResult& result) override;
    void StationFailed(std::size_t station, std::string_view why) override;

    // "kelsun-cli: message" on stderr, and in the summary's errors.
    void Fail(std::string_view message);
    // Something to know that is no failure, on stderr when it is a terminal.
    void Progress(std::string_view message);

    // How the run ended, once the stations have: a station that ended on its own, then a device
    // that failed, then a stop before --once had a device on every port.
    ExitCode Outcome(bool interrupted) const;
    // The counters on stderr (none when no station ran); with --json, the last JSON line: the
    // summary.
    void Summary(ExitCode code, const std::optional<LineCounters>& counters,
                 std::string_view records);

private:
    std::string_view PortOf(std::size_t station) const;
    void PrintLine(const nlohmann::ordered_json& object);

    const CliOptions& options_;
    CliEnvironment& environment_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::vector<bool> hadDevice_; // per station
    bool deviceFailed_ = false;
    bool stationFailed_ = false;
    nlohmann::ordered_json errors_ = nlohmann::ordered_json::array();
};

} // namespace kelsun
