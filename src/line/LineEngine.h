#pragma once

#include "line/LinePlan.h"
#include "records/RecordStore.h"
#include "serial/LineSettings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The production line: one station per serial port, each on a thread of its own with its own
// port, link, device state and record-store connection. A station waits for a device, identifies
// it, writes the line's configuration file with the device's own values, reads it back and
// compares, records the attempt, reports the result and waits until that device goes away before
// taking the next. The window and kelsun-cli only show what the stations report.
namespace kelsun {

class SerialPort;

// What a station is doing; reported each time it changes.
enum class StationPhase : std::uint8_t {
    WaitingForDevice, // port missing or no device answering
    Working,          // identifying, writing, reading back
    WaitingForRemoval,
    Ended, // stopped, once done, or the record store failed
};

// Why a device did not pass.
enum class DeviceFailure : std::uint8_t {
    None,
    NoAnswer,      // identified, then stopped answering (or never gave its identity)
    WrongModel,    // not the model the file was saved from
    AlreadyPassed, // its IMEI has a passed record and rewriting was not asked for
    NoValues,      // the value table has no row for it, or its row is another device's
    BadValue,      // a per-device value does not fit its field
    WriteFailed,   // a step of the write failed (detail: page and register row, why)
    VerifyFailed,  // read back, a field differs (detail: page, field, written, read)
    LineLost,      // the port went away (unplugged) during the attempt
    RecordFailed,  // the record store refused a write: new devices stop
    Stopped,       // the line was stopped during the attempt
};

// One device attempt's outcome, as recorded.
struct DeviceResult {
    std::size_t station = 0;
    std::string port;
    DeviceFailure failure = DeviceFailure::None;
    std::string detail; // UTF-8, the plain words after the failure's name
    std::string model;
    std::string firmware;
    std::string imei;
    std::string serialNumber;
    std::string iccid;
    // The per-device values written (profile key, value as UTF-8); never the MQTT password.
    std::vector<std::pair<std::string, std::string>> values;
    std::chrono::milliseconds duration{};

    bool Passed() const { return failure == DeviceFailure::None; }
};

// Told from the stations' threads, one call at a time per station (calls of different stations
// may overlap): the observer takes its own lock or posts to its own thread.
class LineObserver {
public:
    virtual ~LineObserver() = default;
    virtual void PhaseChanged(std::size_t station, StationPhase phase) = 0;
    virtual void DeviceFinished(const DeviceResult& result) = 0;
    // A station ended for good before being stopped (the record store failed, the port cannot
    // be opened for a reason other than its absence); `why` is UTF-8.
    virtual void StationFailed(std::size_t station, std::string_view why) = 0;
};

struct LineCounters {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t Total() const { return passed + failed; }
    // Devices finished per hour since the line started; 0 before the first one.
    double perHour = 0;
};

// Where the stations' ports and record stores come from and how time passes; tests give
// simulated ports, a failing store and a short probe interval.
struct LineEnvironment {
    std::function<std::unique_ptr<SerialPort>(const std::string& port)> makePort;
    Clock clock = std::chrono::system_clock::now;
    // How often a station probes for a device to come or go.
    std::chrono::milliseconds probeInterval{1000};
    // Names the station in its records: "<host>:<port>".
    std::string hostName;
    // Opens each station's own connection to the record store at the plan's place;
    // OpenRecordStore when not set.
    std::function<RecordResult<std::unique_ptr<RecordStore>>(const std::string& place)> openStore;
};

class LineEngine {
public:
    LineEngine(std::shared_ptr<const LinePlan> plan, LineEnvironment environment,
               LineObserver& observer);
    // Stops the stations and waits for them.
    ~LineEngine();
    LineEngine(const LineEngine&) = delete;
    LineEngine& operator=(const LineEngine&) = delete;

    // One thread per port of the plan.
    void Start();
    // Asks every station to end between transactions; returns at once.
    void Stop();
    // Waits until every station has ended (stopped, or done with --once).
    void Wait();

    LineCounters Counters() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Devices finished per hour over `ran`, counting at least a minute, so that the first device of a
// run does not read as thousands an hour.
double DevicesPerHour(std::size_t devices, std::chrono::duration<double> ran);

// "no answer", "wrong model", ... (English, for kelsun-cli and the records).
std::string_view DeviceFailureName(DeviceFailure failure);

} // namespace kelsun
