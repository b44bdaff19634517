// The production line over simulated devices on pseudo-terminals: what each station writes, what
// it reports and what the record store keeps, as a line of several stations sees it.

#include "SimulatorLine.h"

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

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

namespace kelsun::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for any step of a run on a loaded machine; the runs end on events long before.
constexpr std::chrono::seconds kBound{60};

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    const std::regex line("(^|\n)" + key + "=[^\r\n]*");
    EXPECT_TRUE(std::regex_search(text, line)) << key;
    return std::regex_replace(text, line, "$1" + key + "=" + value);
}

std::optional<std::string> ValueOf(const std::string& text, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("(^|\n)" + key + "=([^\r\n]*)"))) {
        return std::nullopt;
    }
    return match[2].str();
}

// Frames that set something: writes (functions 6 and 16) to any register but the
// configuration-mode switch, which identification and reading send too.
std::size_t SettingWrites(const DeviceSimulator& device) {
    std::size_t count = 0;
    for (const auto& frame : device.ReceivedFrames()) {
        const bool write = frame.at(1) == 6 || frame.at(1) == 16;
        const bool modeSwitch = frame.at(2) == 0xFF && frame.at(3) == 0xFF;
        count += write && !modeSwitch ? 1 : 0;
    }
    return count;
}

bool WaitForFirstSettingWrite(const DeviceSimulator& device) {
    for (std::size_t seen = 1; device.WaitForReceivedFrames(seen, kBound); ++seen) {
        if (SettingWrites(device) > 0) {
            return true;
        }
    }
    return false;
}

// A store whose attempts cannot be written, as on a full disk; the rest goes to a real store.
class FullStore final : public RecordStore {
public:
    explicit FullStore(std::unique_ptr<RecordStore> store) : store_(std::move(store)) {}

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
        failures_.push_back(std::to_string(station) + ": " + std::string(why));
        changed_.notify_all();
    }

    bool WaitForResults(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [&] { return results_.size() >= count; });
    }
    // Until `station` has entered `phase` at least `times` times.
    bool WaitForPhase(std::size_t station, StationPhase phase, std::size_t times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [&] {
            return static_cast<std::size_t>(std::count(phases_.begin(), phases_.end(),
                                                        std::pair{station, phase})) >= times;
        });
    }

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
                          DeviceType model = DeviceType::Kt320) {
        SimulatorOptions options;
        options.device.model = model;
        options.linkPath = Port(station);
        std::string error;
        auto device = DeviceSimulator::Start(options, error);
        EXPECT_NE(device, nullptr) << error;
        SetImei(*device, imei);
        devices_[station] = std::move(device);
        return *devices_[station];
    }

    static void SetImei(DeviceSimulator& device, const std::string& imei) {
        std::string bytes = imei;
        bytes.resize(DeviceConfig::kImeiSize, '\0');
        const std::uint16_t first =
            BroadcastRegisterTable[BroadcastRow::DeviceImei].address;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            device.SetRegister(RegisterSpace::Input, static_cast<std::uint16_t>(first + i / 2),
                               static_cast<std::uint16_t>(
                                   (static_cast<std::uint8_t>(bytes[i]) << 8) |
                                   static_cast<std::uint8_t>(bytes[i + 1])));
        }
    }

    // What the device holds, as a configuration file's text.
    std::string DeviceFile(const DeviceSimulator& device) {
        ComboBoxOptions port = DefaultPortSettings();
        port.sPort = device.PortPath();
        EXPECT_TRUE(channel_.Open(port).Ok());
        NoProgress progress;
        Operation operation{channel_.Link(), log_, waiter_, progress, {}};
        const DeviceSnapshot snapshot =
            ReadDeviceSnapshot(operation, DeviceConfig{}, "2026-12-15 08:00:00");
        channel_.Close();
        EXPECT_TRUE(snapshot.complete);
        return snapshot.values.Text();
    }

    // The line's file: what `device` holds, with the Device_ID every device is to get.
    void MakeLineFile(const DeviceSimulator& device, const std::string& deviceId = "0A0B0C0D") {
        WriteFile(dir_ / "line.ini", WithValue(DeviceFile(device), "Device_ID", deviceId));
    }

    void AppendToLineFile(const std::string& text) {
        std::ofstream(dir_ / "line.ini", std::ios::binary | std::ios::app) << text;
    }

    LineOptions Options(std::size_t stations) const {
        LineOptions options;
        options.configFile = (dir_ / "line.ini").string();
        for (std::size_t station = 0; station < stations; ++station) {
            options.ports.push_back(Port(station));
        }
        options.recordPlace = (dir_ / "records.sqlite").string();
        options.line.baudRate = 115200;
        return options;
    }

    std::shared_ptr<const LinePlan> Prepare(const LineOptions& options) {
        const LinePreparation preparation = PrepareLine(options);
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
        environment.probeInterval = probeInterval_;
        environment.hostName = "bench";
        environment.openStore = openStore_;
        engine_ = std::make_unique<LineEngine>(plan, environment, observer_);
        engine_->Start();
        return *engine_;
    }

    // Runs the line with `once` until every station has had its device.
    std::vector<DeviceResult> RunOnce(LineOptions options) {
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
            if (row.find("," + result + ",") != std::string::npos) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::string Records() const {
        auto store = OpenRecordStore((dir_ / "records.sqlite").string());
        EXPECT_TRUE(store.Ok()) << store.error;
        std::ostringstream out;
        EXPECT_TRUE(store.value->ExportCsv(out).Ok());
        return out.str();
    }

    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-line-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::chrono::milliseconds probeInterval_{20};
    std::function<RecordResult<std::unique_ptr<RecordStore>>(const std::string&)> openStore_;
    std::map<std::size_t, std::unique_ptr<DeviceSimulator>> devices_;
    RecordingObserver observer_;
    std::unique_ptr<LineEngine> engine_;
};

TEST_F(LineEngineTest, ThreeStationsEachWriteVerifyAndRecordTheirDevice) {
    const std::vector<std::string> imeis{"861000000000001", "861000000000002",
                                         "861000000000003"};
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
    for (const auto& [station, device] : devices_) {
        EXPECT_EQ(ValueOf(DeviceFile(*device), "Device_ID"), "0A0B0C0D") << station;
    }
    const std::string records = Records();
    EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 4) << records;
    EXPECT_EQ(std::regex_search(records, std::regex(",passed,")), true) << records;
    const LineCounters counters = engine_->Counters();
    EXPECT_EQ(counters.passed, 3U);
    EXPECT_EQ(counters.failed, 0U);
    EXPECT_GT(counters.perHour, 0);
}

TEST_F(LineEngineTest, EachDeviceGetsItsTableRowAndACounterValueNoOtherStationGot) {
    const std::vector<std::string> imeis{"861000000000001", "861000000000002",
                                         "861000000000003"};
    for (std::size_t station = 0; station < imeis.size(); ++station) {
        Plug(station, imeis[station]);
    }
    MakeLineFile(*devices_[0]);
    AppendToLineFile("[LineValues]\r\nNetwork_PORT={counter}\r\nCounter_Start=7001\r\n");
    WriteFile(dir_ / "values.csv", "IMEI,Device_ID\n861000000000003,00000003\n"
                                   "861000000000001,00000001\n861000000000002,00000002\n");
    LineOptions options = Options(3);
    options.valuesFile = (dir_ / "values.csv").string();

    const std::vector<DeviceResult> results = RunOnce(options);

    ASSERT_EQ(results.size(), 3U);
    std::set<std::string> ports;
    for (const DeviceResult& result : results) {
        ASSERT_TRUE(result.Passed()) << DeviceFailureName(result.failure) << ": " << result.detail;
        const std::string row = "0000000" + result.imei.substr(result.imei.size() - 1);
        ASSERT_EQ(result.values.size(), 2U);
        EXPECT_EQ(result.values[0], (std::pair<std::string, std::string>{"Device_ID", row}));
        EXPECT_EQ(result.values[1].first, "Network_PORT");
        ports.insert(result.values[1].second);
        const std::string file = DeviceFile(*devices_[result.station]);
        EXPECT_EQ(ValueOf(file, "Device_ID"), row);
        EXPECT_EQ(ValueOf(file, "Network_PORT"), result.values[1].second);
    }
    EXPECT_EQ(ports, (std::set<std::string>{"7001", "7002", "7003"}));
    EXPECT_EQ(RecordRows("passed").size(), 3U);
}

TEST_F(LineEngineTest, ADeviceThatPassedIsNotWrittenAgainUnlessAsked) {
    DeviceSimulator& device = Plug(0, "861000000000001");
    MakeLineFile(device);
    ASSERT_TRUE(RunOnce(Options(1)).at(0).Passed());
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
    Plug(2, "861000000000003", DeviceType::Kt310C);
    WriteFile(dir_ / "values.csv", "IMEI,Device_ID\n861000000000001,00000001\n"
                                   "861000000000002,00000002\n");
    LineOptions options = Options(3);
    options.valuesFile = (dir_ / "values.csv").string();

    const std::vector<DeviceResult> results = RunOnce(options);

    ASSERT_EQ(results.size(), 3U);
    std::map<DeviceFailure, DeviceResult> byFailure;
    for (const DeviceResult& result : results) {
        byFailure[result.failure] = result;
    }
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
    WriteFile(dir_ / "values.csv", "IMEI,Device_ID\n861000000000001,00000001\n");
    LineOptions options = Options(1);
    options.valuesFile = (dir_ / "values.csv").string();

    const DeviceResult result = RunOnce(options).at(0);

    EXPECT_EQ(result.failure, DeviceFailure::NoValues);
    EXPECT_EQ(result.detail, "values.csv has no row for IMEI 861000000000009");
    EXPECT_EQ(SettingWrites(device), 0U);
}

TEST_F(LineEngineTest, AnUnpluggedDeviceLeavesAFailedRecordAndTheStationTakesTheNext) {
    DeviceSimulator& first = Plug(0, "861000000000001");
    MakeLineFile(first);
    first.ClearReceivedFrames();
    StartLine(Prepare(Options(1)));

    ASSERT_TRUE(WaitForFirstSettingWrite(first));
    // Begun before the first write frame: had the station died here, its row would stand.
    EXPECT_EQ(RecordRows("interrupted").size(), 1U);
    devices_.erase(0); // its terminal closes, as an unplugged adapter goes away
    ASSERT_TRUE(observer_.WaitForResults(1));
    const DeviceResult lost = observer_.Results().at(0);
    EXPECT_EQ(lost.failure, DeviceFailure::LineLost);
    EXPECT_EQ(lost.imei, "861000000000001");

    ASSERT_TRUE(observer_.WaitForPhase(0, StationPhase::WaitingForDevice, 2));
    Plug(0, "861000000000002");
    ASSERT_TRUE(observer_.WaitForResults(2));
    EXPECT_TRUE(observer_.Results().at(1).Passed()) << observer_.Results().at(1).detail;
    engine_->Stop();
    engine_->Wait();

    const std::vector<std::string> failed = RecordRows("failed");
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
    probeInterval_ = std::chrono::hours(1);
    StartLine(Prepare(Options(3))); // the third port is not there at all

    ASSERT_TRUE(observer_.WaitForResults(1)) << "the silent port holds up no other station";
    EXPECT_TRUE(observer_.Results().at(0).Passed());
    ASSERT_TRUE(observer_.WaitForPhase(0, StationPhase::WaitingForRemoval));
    const auto stopped = std::chrono::steady_clock::now();
    engine_->Stop();
    engine_->Wait();

    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s);
    for (std::size_t station = 0; station < 3; ++station) {
        EXPECT_TRUE(observer_.WaitForPhase(station, StationPhase::Ended)) << station;
    }
    EXPECT_TRUE(observer_.Failures().empty());
}

TEST_F(LineEngineTest, AStoreThatCannotRecordEndsTheStationBeforeAnythingIsWritten) {
    const DeviceSimulator& device = Plug(0, "861000000000001");
    MakeLineFile(device);
    openStore_ = [](const std::string& place) -> RecordResult<std::unique_ptr<RecordStore>> {
        auto store = OpenRecordStore(place);
        return {std::make_unique<FullStore>(std::move(store.value)), store.error};
    };
    StartLine(Prepare(Options(1))).Wait();

    const DeviceResult result = observer_.Results().at(0);
    EXPECT_EQ(result.failure, DeviceFailure::RecordFailed);
    EXPECT_EQ(result.detail, "records.sqlite: database or disk is full");
    EXPECT_EQ(observer_.Failures(),
              std::vector<std::string>{"0: records.sqlite: database or disk is full"});
    EXPECT_TRUE(observer_.WaitForPhase(0, StationPhase::Ended));
    EXPECT_EQ(SettingWrites(device), 0U);
}

} // namespace
} // namespace kelsun::testing
