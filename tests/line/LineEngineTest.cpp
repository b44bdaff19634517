// The production line over simulated devices on pseudo-terminals: what each station writes, what
// it reports and what the record store keeps, as a line of several stations sees it.

#include "SimulatedGateway.h"
#include "SimulatorLine.h"
#include "TestDatabase.h"

#include "config/DeviceConfig.h"
#include "device/DeviceSnapshot.h"
#include "device/Operation.h"
#include "device/ProgressSink.h"
#include "line/LineEngine.h"
#include "line/LinePlan.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "records/RecordStore.h"
#include "serial/PosixSerialPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace kelsun::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps the \r\n of configuration texts as given. The stream is a temporary, so the
// file is flushed and closed when the statement ends, and the code under test can open it straight
// away.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Key and value are used as regex and replacement text without escaping, so keep both to letters,
// digits and underscores. The key has to stand at the start of a line: Device_ID does not match
// inside a longer key that ends with it. A missing key fails the test but returns the text
// unchanged.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    const std::regex line("(^|\n)" + key + "=[^\r\n]*");
    EXPECT_TRUE(std::regex_search(text, line)) << key;
    // $1 puts back the newline that the anchor consumed, and the match stops before \r, so line
    // ends survive: "\nDevice_ID=00000001\r\n" becomes "\nDevice_ID=0A0B0C0D\r\n".
    return std::regex_replace(text, line, "$1" + key + "=" + value);
}

// Tells a missing key (nullopt) from a key with nothing after the equals sign (an empty string).
// With several lines of the same key the first one counts.
std::optional<std::string> ValueOf(const std::string& text, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("(^|\n)" + key + "=([^\r\n]*)"))) {
        return std::nullopt;
    }
    return match[2].str();
}

// A store whose attempts cannot be written, as on a full disk; the rest goes to a real store.
class FullStore final : public RecordStore {
public:
    explicit FullStore(std::unique_ptr<RecordStore> store) : store_(std::move(store)) {}

    // Fails before any id is handed out, so no row is begun in the real store behind it. The tests
    // compare this text word for word with the result's detail and the station's failure.
    RecordResult<std::int64_t> BeginAttempt(const AttemptStart&) override {
        return {0, "records.sqlite: database or disk is full"};
    }
    RecordResult<RecordDone> CompleteAttempt(std::int64_t id, AttemptResult result,
                                             const std::string& reason,
                                             std::chrono::milliseconds duration) override {
        return store_->CompleteAttempt(id, result, reason, duration);
    }
    RecordResult<bool> HasPassed(const std::string& imei) override {
        return store_->HasPassed(imei);
    }
    RecordResult<std::int64_t> TakeCounter(const std::string& name, std::int64_t start) override {
        return store_->TakeCounter(name, start);
    }
    RecordResult<bool> ClaimRow(const std::string& table, const std::string& key,
                                const std::string& device) override {
        return store_->ClaimRow(table, key, device);
    }
    RecordResult<RecordDone> ExportCsv(std::ostream& out) override {
        return store_->ExportCsv(out);
    }

private:
    std::unique_ptr<RecordStore> store_;
};

// What the stations told, for the test thread to wait on.
class RecordingObserver final : public LineObserver {
public:
    void PhaseChanged(std::size_t station, StationPhase phase) override {
        // Stations report from their own threads while the test thread waits and reads, so each
        // access to the three lists takes this one mutex.
        const std::lock_guard lock(mutex_);
        phases_.emplace_back(station, phase);
        changed_.notify_all();
    }
    void DeviceFinished(const DeviceResult& result) override {
        const std::lock_guard lock(mutex_);
        results_.push_back(result);
        changed_.notify_all();
    }
    void StationFailed(std::size_t station, std::string_view why) override {
        const std::lock_guard lock(mutex_);
        // The station number goes in front, e.g. "0: records.sqlite: database or disk is full", so
        // one string shows both who failed and why.
        failures_.push_back(std::to_string(station) + ": " + std::string(why));
        changed_.notify_all();
    }

    // Counts all results since the observer was made, not since the last call: after a first
    // device the next wait needs 2. False means that kBound ran out.
    bool WaitForResults(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [&] { return results_.size() >= count; });
    }
    // Until `station` has entered `phase` at least `times` times.
    bool WaitForPhase(std::size_t station, StationPhase phase, std::size_t times = 1) {
        std::unique_lock lock(mutex_);
        // The predicate looks at the whole history, so a phase entered before this call counts too
        // and cannot be missed. To wait for a return to a phase, pass the total number of entries,
        // such as 2.
        return changed_.wait_for(lock, kBound, [&] {
            return static_cast<std::size_t>(std::count(phases_.begin(), phases_.end(),
                                                       std::pair{station, phase})) >= times;
        });
    }

    // Returns a copy made under the lock, so a test can go through it while stations are still
    // adding results.
    std::vector<DeviceResult> Results() const {
        const std::lock_guard lock(mutex_);
        return results_;
    }
    std::vector<std::string> Failures() const {
        const std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::size_t, StationPhase>> phases_;
    std::vector<DeviceResult> results_;
    std::vector<std::string> failures_;
};

class LineEngineTest : public SimulatorLine {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override {
        // The engine goes first because its stations use the ports of the simulators. The folder,
        // which holds the port links and the records, goes last.
        engine_.reset();
        devices_.clear();
        fs::remove_all(dir_);
    }

    // The station port's name: a link that follows whichever simulator is plugged into it.
    std::string Port(std::size_t station) const {
        return (dir_ / ("station" + std::to_string(station))).string();
    }

    // A simulated device plugged into the station's port, with its own IMEI.
    DeviceSimulator& Plug(std::size_t station, const std::string& imei,
                          const DeviceSettings& settings = {}) {
        SimulatorOptions options;
        options.device = settings;
        // The link carries the station's name rather than the terminal's, so a line started
        // earlier finds a device plugged in later under the port name it already has.
        options.linkPath = Port(station);
        std::string error;
        auto device = DeviceSimulator::Start(options, error);
        EXPECT_NE(device, nullptr) << error;
        SetImei(*device, imei);
        // The map holds pointers, so the returned reference stays good when other stations are
        // plugged in. It ends when this station's entry is erased or replaced.
        devices_[station] = std::move(device);
        return *devices_[station];
    }

    // What the device holds, as a configuration file's text.
    std::string DeviceFile(const DeviceSimulator& device) {
        ComboBoxOptions port = DefaultPortSettings();
        // Goes to the simulator's own terminal, not through the station link. The channel comes
        // from the fixture and is shared, so call this from the test thread, and while no station
        // is talking to the device.
        port.sPort = device.PortPath();
        EXPECT_TRUE(channel_.Open(port).Ok());
        NoProgress progress;
        Operation operation{channel_.Link(), log_, waiter_, progress, {}};
        const DeviceSnapshot snapshot =
            ReadDeviceSnapshot(operation, DeviceConfig{}, "2026-12-15 08:00:00");
        // Closed before the result is checked, so the port is free for the line or for the next
        // device read.
        channel_.Close();
        EXPECT_TRUE(snapshot.complete);
        return snapshot.values.Text();
    }

    // The line's file: what `device` holds, with the Device_ID every device is to get.
    void MakeLineFile(const DeviceSimulator& device, const std::string& deviceId = "0A0B0C0D") {
        // Starts from values that a real read gave, so the file is complete for the model. Only
        // Device_ID is changed, which gives the tests a value to look for after the write.
        WriteFile(dir_ / "line.ini", WithValue(DeviceFile(device), "Device_ID", deviceId));
    }

    void AppendToLineFile(const std::string& text) {
        // Call this after MakeLineFile, which writes the file anew and would drop anything
        // appended before.
        std::ofstream(dir_ / "line.ini", std::ios::binary | std::ios::app) << text;
    }

    LineOptions Options(std::size_t stations) const {
        LineOptions options;
        options.configFile = (dir_ / "line.ini").string();
        // The index in ports is the station number that results and observer calls carry, so
        // station 2 works on Port(2).
        for (std::size_t station = 0; station < stations; ++station) {
            options.ports.push_back(Port(station));
        }
        // Taken at the time of the call: a test that uses another record place has to set
        // recordPlace_ before it builds its options.
        options.recordPlace = recordPlace_;
        options.line.baudRate = 115200;
        return options;
    }

    // The options of a line whose devices' values come from a table with these rows.
    LineOptions OptionsWithTable(std::size_t stations, const std::string& rows) const {
        // The header is fixed, so each row is an IMEI and a Device_ID and ends with \n, e.g.
        // "861000000000001,00000001\n".
        WriteFile(dir_ / "values.csv", "IMEI,Device_ID\n" + rows);
        LineOptions options = Options(stations);
        options.valuesFile = (dir_ / "values.csv").string();
        return options;
    }

    std::shared_ptr<const LinePlan> Prepare(const LineOptions& options) {
        const LinePreparation preparation = PrepareLine(options);
        // Problems become test failures here, with their text. The plan can still be null, which
        // the caller has to check before it starts a line.
        for (const std::string& problem : preparation.problems) {
            ADD_FAILURE() << problem;
        }
        return preparation.plan;
    }

    LineEngine& StartLine(const std::shared_ptr<const LinePlan>& plan) {
        LineEnvironment environment;
        environment.makePort = [](const std::string&) {
            return std::make_unique<PosixSerialPort>();
        };
        // The probe interval and the store opener are copied in at this point, so a test changes
        // those members before StartLine. A later change does not reach the running engine.
        environment.probeInterval = probeInterval_;
        environment.hostName = "bench";
        environment.openStore = openStore_;
        // The engine gets a reference to observer_, which outlives it and is shared by all engines
        // of one test. Its results therefore add up over several runs.
        engine_ = std::make_unique<LineEngine>(plan, environment, observer_);
        engine_->Start();
        return *engine_;
    }

    // Runs the line with `once` until every station has had its device.
    std::vector<DeviceResult> RunOnce(LineOptions options) {
        // With once set, each station ends after its one device, so Wait returns without a Stop.
        // The returned list also holds the results of earlier runs in the same test: a second
        // run's result is at index 1.
        options.once = true;
        const auto plan = Prepare(options);
        if (!plan) {
            return {};
        }
        StartLine(plan).Wait();
        return observer_.Results();
    }

    // The records' rows (header left out) of the results named, e.g. "passed".
    std::vector<std::string> RecordRows(const std::string& result) const {
        std::istringstream records(Records());
        std::vector<std::string> rows;
        for (std::string row; std::getline(records, row);) {
            // The commas on both sides make the result match as a whole column, so "passed" is not
            // found in longer text such as a reason.
            if (row.find("," + result + ",") != std::string::npos) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::string Records() const {
        // Opens the store a second time instead of asking the engine, so the records can be read
        // while stations are still running and after another process wrote them.
        auto store = OpenRecordStore(recordPlace_);
        EXPECT_TRUE(store.Ok()) << store.error;
        std::ostringstream out;
        EXPECT_TRUE(store.value->ExportCsv(out).Ok());
        return out.str();
    }

    // Starts the line helper with `arguments` after the database, line file and folder; its
    // standard output goes to `out` (a file descriptor).
    pid_t SpawnHelper(std::vector<std::string> arguments, int out) const {
        // The program's path goes first, as argv[0], then the three arguments common to both
        // modes. This has to be done before the pointers are collected, since an insert moves the
        // strings.
        arguments.insert(arguments.begin(), {KELSUN_LINE_HELPER, (dir_ / "records.sqlite").string(),
                                             (dir_ / "line.ini").string(), dir_.string()});
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Makes the child's standard output the given descriptor. The parent keeps its own copy
        // and has to close it after the spawn.
        posix_spawn_file_actions_adddup2(&files, out, STDOUT_FILENO);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }

    // Blocks until the child ends and returns the raw wait status: 0 means a normal exit with code
    // 0, and a killed child shows up through WIFSIGNALED.
    static int ExitStatus(pid_t pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return status;
    }

    // Process id and test name keep tests that run at the same time in folders of their own.
    // recordPlace_ below is built from this member, so it has to stay declared first.
    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-line-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string recordPlace_ = (dir_ / "records.sqlite").string();
    std::chrono::milliseconds probeInterval_{20};
    std::function<RecordResult<std::unique_ptr<RecordStore>>(const std::string&)> openStore_;
    std::map<std::size_t, std::unique_ptr<DeviceSimulator>> devices_;
    // Declared before engine_, so it is destroyed after it: a station that is still ending can
    // report to a live observer.
    RecordingObserver observer_;
    std::unique_ptr<LineEngine> engine_;
};

TEST_F(LineEngineTest, ThreeStationsEachWriteVerifyAndRecordTheirDevice) {
    const std::vector<std::string> imeis{"861000000000001", "861000000000002", "861000000000003"};
    for (std::size_t station = 0; station < imeis.size(); ++station) {
        Plug(station, imeis[station]);
    }
    MakeLineFile(*devices_[0]);

    const std::vector<DeviceResult> results = RunOnce(Options(3));

    ASSERT_EQ(results.size(), 3U);
    std::set<std::string> seen;
    for (const DeviceResult& result : results) {
        EXPECT_TRUE(result.Passed()) << DeviceFailureName(result.failure) << ": " << result.detail;
        EXPECT_EQ(result.model, "KT320");
        EXPECT_EQ(result.port, Port(result.station));
        seen.insert(result.imei);
    }
    EXPECT_EQ(seen, std::set<std::string>(imeis.begin(), imeis.end()));
    // Reads each device back independently of the line's own verification. RunOnce has waited for
    // the stations by now, so the ports are free.
    for (const auto& [station, device] : devices_) {
        EXPECT_EQ(ValueOf(DeviceFile(*device), "Device_ID"), "0A0B0C0D") << station;
    }
    const std::string records = Records();
    // Four line ends are the header and one row per device; a second row for any device would make
    // five.
    EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 4) << records;
    EXPECT_EQ(std::regex_search(records, std::regex(",passed,")), true) << records;
    const LineCounters counters = engine_->Counters();
    EXPECT_EQ(counters.passed, 3U);
    EXPECT_EQ(counters.failed, 0U);
    EXPECT_GT(counters.perHour, 0);
}

TEST_F(LineEngineTest, EachDeviceGetsItsTableRowAndACounterValueNoOtherStationGot) {
    const std::vector<std::string> imeis{"861000000000001", "861000000000002", "861000000000003"};
    for (std::size_t station = 0; station < imeis.size(); ++station) {
        Plug(station, imeis[station]);
    }
    MakeLineFile(*devices_[0]);
    AppendToLineFile("[LineValues]\r\nNetwork_PORT={counter}\r\nCounter_Start=7001\r\n");
    // The rows stand in another order than the stations, so a line that handed them out by
    // position instead of by IMEI would fail below.
    const std::vector<DeviceResult> results = RunOnce(OptionsWithTable(
        3, "861000000000003,00000003\n861000000000001,00000001\n861000000000002,00000002\n"));

    ASSERT_EQ(results.size(), 3U);
    std::set<std::string> ports;
    for (const DeviceResult& result : results) {
        ASSERT_TRUE(result.Passed()) << DeviceFailureName(result.failure) << ": " << result.detail;
        // The expected row follows from the last digit of the IMEI: 861000000000002 gives
        // 00000002.
        const std::string row = "0000000" + result.imei.substr(result.imei.size() - 1);
        ASSERT_EQ(result.values.size(), 2U);
        // Values from the table come before those from templates, so Device_ID is at 0 and the
        // counter's Network_PORT at 1.
        EXPECT_EQ(result.values[0], (std::pair<std::string, std::string>{"Device_ID", row}));
        EXPECT_EQ(result.values[1].first, "Network_PORT");
        ports.insert(result.values[1].second);
        const std::string file = DeviceFile(*devices_[result.station]);
        EXPECT_EQ(ValueOf(file, "Device_ID"), row);
        EXPECT_EQ(ValueOf(file, "Network_PORT"), result.values[1].second);
    }
    // Which station gets which number depends on timing, so the values are compared as a set.
    // Three different ones from 7001 on also show that no number was skipped.
    EXPECT_EQ(ports, (std::set<std::string>{"7001", "7002", "7003"}));
    EXPECT_EQ(RecordRows("passed").size(), 3U);
}

TEST_F(LineEngineTest, ADeviceThatPassedIsNotWrittenAgainUnlessAsked) {
    DeviceSimulator& device = Plug(0, "861000000000001");
    MakeLineFile(device);
    ASSERT_TRUE(RunOnce(Options(1)).at(0).Passed());
    // Forgets the frames of the first run, so that the counts below speak of the later runs alone.
    device.ClearReceivedFrames();

    engine_.reset();
    const DeviceResult again = RunOnce(Options(1)).at(1);
    EXPECT_EQ(again.failure, DeviceFailure::AlreadyPassed);
    EXPECT_NE(again.detail.find("861000000000001"), std::string::npos) << again.detail;
    EXPECT_EQ(SettingWrites(device), 0U);

    engine_.reset();
    LineOptions rewrite = Options(1);
    rewrite.rewritePassed = true;
    EXPECT_TRUE(RunOnce(rewrite).at(2).Passed());
    EXPECT_GT(SettingWrites(device), 0U);
    EXPECT_EQ(RecordRows("passed").size(), 2U);
    // The refused second run leaves a failed record of its own, although the device had passed.
    // The pass before it and the forced rewrite make the two passed rows.
    EXPECT_EQ(RecordRows("failed").size(), 1U);
}

// Devices refused before anything is written: each gets its failed record, and no frame that
// sets anything reaches it.
TEST_F(LineEngineTest, RefusedDevicesAreRecordedAndNothingIsWrittenToThem) {
    const DeviceSimulator& gateway = Plug(0, "861000000000001");
    MakeLineFile(gateway);
    // A port number that fits for the first device, and one more for the next does not.
    AppendToLineFile("[LineValues]\r\nNetwork_PORT={counter}\r\nCounter_Start=65535\r\n");
    Plug(1, "861000000000002");
    DeviceSettings sensor;
    sensor.model = DeviceType::Kt310C;
    Plug(2, "861000000000003", sensor);
    const std::vector<DeviceResult> results =
        RunOnce(OptionsWithTable(3, "861000000000001,00000001\n861000000000002,00000002\n"));

    ASSERT_EQ(results.size(), 3U);
    std::map<DeviceFailure, DeviceResult> byFailure;
    for (const DeviceResult& result : results) {
        // Keyed by failure, so two devices with the same failure would share an entry. Three
        // results and the three count checks below therefore prove one device for each outcome.
        byFailure[result.failure] = result;
    }
    // The third device has no row in the table either. That it fails as WrongModel and not as
    // NoValues shows that the model is checked before the values are looked up.
    ASSERT_EQ(byFailure.count(DeviceFailure::WrongModel), 1U);
    EXPECT_EQ(byFailure[DeviceFailure::WrongModel].detail,
              "the file is for a KT320, the device is a KT310-C");
    EXPECT_EQ(SettingWrites(*devices_[2]), 0U);
    // The two gateways race for the counter: one gets 65535 and passes, the other 65536.
    ASSERT_EQ(byFailure.count(DeviceFailure::None), 1U);
    ASSERT_EQ(byFailure.count(DeviceFailure::BadValue), 1U);
    const DeviceResult& bad = byFailure[DeviceFailure::BadValue];
    EXPECT_NE(bad.detail.find("65536"), std::string::npos) << bad.detail;
    EXPECT_EQ(SettingWrites(*devices_[bad.station]), 0U);
    EXPECT_EQ(RecordRows("failed").size(), 2U);
}

TEST_F(LineEngineTest, ADeviceWithoutARowIsNotWritten) {
    const DeviceSimulator& device = Plug(0, "861000000000009");
    MakeLineFile(device);
    // The table has a row, but for another IMEI, so this is a failed lookup and not an empty
    // table.
    const DeviceResult result = RunOnce(OptionsWithTable(1, "861000000000001,00000001\n")).at(0);

    EXPECT_EQ(result.failure, DeviceFailure::NoValues);
    EXPECT_EQ(result.detail, "values.csv has no row for IMEI 861000000000009");
    EXPECT_EQ(SettingWrites(device), 0U);
}

TEST_F(LineEngineTest, AnUnpluggedDeviceLeavesAFailedRecordAndTheStationTakesTheNext) {
    DeviceSimulator& first = Plug(0, "861000000000001");
    MakeLineFile(first);
    first.ClearReceivedFrames();
    StartLine(Prepare(Options(1)));

    // Waiting for the first setting write puts the unplugging into the middle of the write. Pulled
    // earlier, the device might not yet have a record.
    ASSERT_TRUE(WaitForFirstSettingWrite(first));
    // Begun before the first write frame: had the station died here, its row would stand.
    EXPECT_EQ(RecordRows("interrupted").size(), 1U);
    // This destroys the simulator that `first` refers to, so `first` must not be used from here
    // on.
    devices_.erase(0); // its terminal closes, as an unplugged adapter goes away
    ASSERT_TRUE(observer_.WaitForResults(1));
    const DeviceResult lost = observer_.Results().at(0);
    EXPECT_EQ(lost.failure, DeviceFailure::LineLost);
    EXPECT_EQ(lost.imei, "861000000000001");

    // The station entered this phase once at its start, so the second entry shows that it has
    // given up the lost device. Waiting for one entry would return at once.
    ASSERT_TRUE(observer_.WaitForPhase(0, StationPhase::WaitingForDevice, 2));
    Plug(0, "861000000000002");
    ASSERT_TRUE(observer_.WaitForResults(2));
    EXPECT_TRUE(observer_.Results().at(1).Passed()) << observer_.Results().at(1).detail;
    // This line runs without once, so the station would go on waiting for devices and Wait would
    // not return without the Stop.
    engine_->Stop();
    engine_->Wait();

    const std::vector<std::string> failed = RecordRows("failed");
    // The row that read as interrupted during the write is now the failed one: the attempt was
    // completed in place, not recorded a second time.
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_NE(failed[0].find("861000000000001"), std::string::npos);
    EXPECT_NE(failed[0].find("line lost"), std::string::npos) << failed[0];
    EXPECT_EQ(RecordRows("passed").size(), 1U);
    EXPECT_EQ(engine_->Counters().failed, 1U);
    EXPECT_EQ(engine_->Counters().passed, 1U);
}

TEST_F(LineEngineTest, StopEndsEveryStationAtOnceEvenWithASilentPortAndALongProbeInterval) {
    const DeviceSimulator& device = Plug(0, "861000000000001");
    MakeLineFile(device);
    Plug(1, "861000000000002").SetFault(InjectedFault::Silent);
    // With an hour between probes, a station that slept out its interval would miss the ten-second
    // limit below by far. Stop has to wake it.
    probeInterval_ = std::chrono::hours(1);
    StartLine(Prepare(Options(3))); // the third port is not there at all

    ASSERT_TRUE(observer_.WaitForResults(1)) << "the silent port holds up no other station";
    // The first result can come from station 0 alone, since station 1 does not answer and station
    // 2 has no port.
    EXPECT_TRUE(observer_.Results().at(0).Passed());
    ASSERT_TRUE(observer_.WaitForPhase(0, StationPhase::WaitingForRemoval));
    const auto stopped = std::chrono::steady_clock::now();
    engine_->Stop();
    engine_->Wait();

    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s);
    for (std::size_t station = 0; station < 3; ++station) {
        // Wait has returned, so the phases are already in the history and these calls need no real
        // waiting.
        EXPECT_TRUE(observer_.WaitForPhase(station, StationPhase::Ended)) << station;
    }
    // A silent or absent port is a normal state for a station, not a failure to report.
    EXPECT_TRUE(observer_.Failures().empty());
}

TEST_F(LineEngineTest, AStoreThatCannotRecordEndsTheStationBeforeAnythingIsWritten) {
    const DeviceSimulator& device = Plug(0, "861000000000001");
    MakeLineFile(device);
    openStore_ = [](const std::string& place) -> RecordResult<std::unique_ptr<RecordStore>> {
        auto store = OpenRecordStore(place);
        // Opens the real store and wraps it, so that beginning an attempt fails while the passed
        // check before it still gets a true answer.
        return {std::make_unique<FullStore>(std::move(store.value)), store.error};
    };
    // Wait returns here without once and without Stop, because a station that cannot record ends
    // by itself.
    StartLine(Prepare(Options(1))).Wait();

    const DeviceResult result = observer_.Results().at(0);
    EXPECT_EQ(result.failure, DeviceFailure::RecordFailed);
    EXPECT_EQ(result.detail, "records.sqlite: database or disk is full");
    EXPECT_EQ(observer_.Failures(),
              std::vector<std::string>{"0: records.sqlite: database or disk is full"});
    EXPECT_TRUE(observer_.WaitForPhase(0, StationPhase::Ended));
    EXPECT_EQ(SettingWrites(device), 0U);
}

// Two processes of four stations each on one SQLite file, as two PCs' lines share a database:
// no counter value is given twice.
TEST_F(LineEngineTest, TwoProcessesNeverGiveTheSameCounterValue) {
    // This device only supplies the text of the line file. The helpers simulate gateways of their
    // own, under other port names.
    MakeLineFile(Plug(0, "861000000000001"));
    AppendToLineFile("[LineValues]\r\nNetwork_PORT={counter}\r\nCounter_Start=7001\r\n");
    std::vector<std::pair<pid_t, fs::path>> helpers;
    // Each prefix has 14 digits and the helper adds the station number, so 86100000000010 becomes
    // 861000000000100 to 861000000000103. Both helpers are started before either is waited for, so
    // that they compete for the counter.
    for (const std::string prefix : {"86100000000010", "86100000000020"}) {
        const fs::path out = dir_ / (prefix + ".txt");
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        helpers.emplace_back(SpawnHelper({prefix, "4"}, file), out);
        ::close(file);
    }

    // A multiset keeps duplicates: if both processes printed 7003, it would be there twice and the
    // comparison would fail.
    std::multiset<std::string> lines;
    for (const auto& [pid, out] : helpers) {
        EXPECT_EQ(ExitStatus(pid), 0);
        std::ifstream file(out);
        for (std::string line; std::getline(file, line);) {
            lines.insert(line);
        }
    }

    std::multiset<std::string> expected;
    // Two helpers with four stations each take eight values, 7001 to 7008, without a gap.
    for (int port = 7001; port <= 7008; ++port) {
        expected.insert("passed Network_PORT=" + std::to_string(port));
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(LineEngineTest, AStationKilledMidWriteLeavesAnInterruptedRecord) {
    MakeLineFile(Plug(0, "861000000000001"));
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    const pid_t helper = SpawnHelper({"861000000000042", "--hold"}, pipe[1]);
    ::close(pipe[1]);
    // The parent's write end is closed by now. If the helper ends early, read returns 0 and the
    // loop stops instead of waiting for ever.
    std::string said;
    std::array<char, 64> buffer{};
    // A read may bring part of the line, so pieces are added up until the newline has come, the
    // pipe ends or read fails.
    for (ssize_t got = 0; said.find('\n') == std::string::npos &&
                          (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;) {
        said.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::kill(helper, SIGKILL);
    const int status = ExitStatus(helper);
    ::close(pipe[0]);

    ASSERT_EQ(said, "writing\n");
    EXPECT_TRUE(WIFSIGNALED(status));
    // SIGKILL leaves the helper no chance to complete its attempt, so what is found here was
    // stored before the first setting frame went out.
    const std::vector<std::string> interrupted = RecordRows("interrupted");
    ASSERT_EQ(interrupted.size(), 1U) << Records();
    EXPECT_NE(interrupted[0].find("861000000000042"), std::string::npos);
}

// The stations of a line shared by several PCs, on a real PostgreSQL server: each device its own
// counter value, each record there.
TEST_F(LineEngineTest, StationsOnPostgresGiveEachDeviceItsOwnCounterValue) {
    test::TestDatabase database;
    recordPlace_ = database.Make(test::BackEnd::Postgres);
    // An empty place means that there is no database to test with, so the test is skipped with the
    // reason given and does not fail.
    if (recordPlace_.empty()) {
        GTEST_SKIP() << database.Skipped();
    }
    for (std::size_t station = 0; station < 3; ++station) {
        Plug(station, "86100000000000" + std::to_string(station));
    }
    MakeLineFile(*devices_[0]);
    AppendToLineFile("[LineValues]\r\nNetwork_PORT={counter}\r\nCounter_Start=7001\r\n");

    std::set<std::string> ports;
    for (const DeviceResult& result : RunOnce(Options(3))) {
        EXPECT_TRUE(result.Passed()) << result.detail;
        // There is no value table in this test, so the counter's Network_PORT is the first value.
        ports.insert(result.values.at(0).second);
    }

    EXPECT_EQ(ports, (std::set<std::string>{"7001", "7002", "7003"}));
    EXPECT_EQ(RecordRows("passed").size(), 3U);
}

// A device that does not take a value, and one that refuses a write: each fails with the page
// and what did not take, and its record says so.
TEST_F(LineEngineTest, WhatADeviceDidNotTakeIsTheReason) {
    DeviceSettings forgetful;
    // The simulator does not keep what is written to this register, so the write goes through and
    // the difference shows when the value is read back.
    forgetful.ignoredRegister = BroadcastRegisterTable[BroadcastRow::DeviceId].address;
    MakeLineFile(Plug(0, "861000000000001", forgetful));
    DeviceSimulator& refusing = Plug(1, "861000000000002");
    // RunOnce blocks the test thread, so another thread has to set the fault. It starts before the
    // line and waits for the first setting write, so that identification succeeds and a later
    // write is refused.
    std::thread refuse([&refusing] {
        WaitForFirstSettingWrite(refusing);
        refusing.SetFault(InjectedFault::Exception);
    });
    const std::vector<DeviceResult> results = RunOnce(Options(2));
    // Joined before the first ASSERT: leaving the test with a thread that can still be joined
    // would end the whole process.
    refuse.join();

    ASSERT_EQ(results.size(), 2U);
    std::map<std::size_t, DeviceResult> byStation;
    for (const DeviceResult& result : results) {
        byStation[result.station] = result;
    }
    EXPECT_EQ(byStation[0].failure, DeviceFailure::VerifyFailed);
    // The text stops after "read " because the old value comes from the simulator and does not
    // matter here.
    EXPECT_NE(byStation[0].detail.find("Device_ID: written 0A0B0C0D, read "), std::string::npos)
        << byStation[0].detail;
    EXPECT_EQ(byStation[1].failure, DeviceFailure::WriteFailed);
    // rfind from position 0 that returns 0 means that the detail starts with this text.
    EXPECT_EQ(byStation[1].detail.rfind("写入失败：", 0), 0U) << byStation[1].detail;
    const std::vector<std::string> failed = RecordRows("failed");
    ASSERT_EQ(failed.size(), 2U);
    EXPECT_NE(Records().find("verify failed: "), std::string::npos);
    EXPECT_NE(Records().find("write failed: 写入失败："), std::string::npos);
}

} // namespace
} // namespace kelsun::testing
