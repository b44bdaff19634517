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
        environment.probeInterval = 20ms;
        environment.hostName = "bench";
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

} // namespace
} // namespace kelsun::testing
