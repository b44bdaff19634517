// kelsun-cli line and records over simulated devices on pseudo-terminals: each device gets its own
// values, one result per device, the records show them, and every bad input is refused before a
// frame goes out.

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "cli/RecordPlace.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <stop_token>
#include <streambuf>
#include <thread>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// Output that another thread may wait on: every write lands under a lock, unbuffered.
class WatchedBuffer final : public std::streambuf {
public:
    std::string Text() const {
        const std::scoped_lock lock(mutex_);
        return text_;
    }
    bool WaitFor(std::string_view part, std::chrono::seconds bound) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound,
                                 [&] { return text_.find(part) != std::string::npos; });
    }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            const char text = traits_type::to_char_type(c);
            xsputn(&text, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::scoped_lock lock(mutex_);
        text_.append(text, static_cast<std::size_t>(count));
        changed_.notify_all();
        return count;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

// Writes `text` over a broadcast row's registers, as a device of that identity would hold it.
void SetText(DeviceSimulator& device, std::size_t row, const std::string& text) {
    const std::uint16_t first = BroadcastRegisterTable[row].address;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = static_cast<std::uint8_t>(text[i]);
        const auto low = static_cast<std::uint8_t>(i + 1 < text.size() ? text[i + 1] : 0);
        device.SetRegister(RegisterSpace::Input, static_cast<std::uint16_t>(first + i / 2),
                           static_cast<std::uint16_t>((high << 8U) | low));
    }
}

class LineOverSimulators : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    // `count` devices, each with an IMEI and serial number of its own.
    void StartDevices(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::string error;
            devices_.push_back(DeviceSimulator::Start({}, error));
            ASSERT_NE(devices_.back(), nullptr) << error;
            SetText(*devices_.back(), BroadcastRow::DeviceImei, Imei(i));
            SetText(*devices_.back(), BroadcastRow::DeviceSerialNumber, SerialNumber(i));
        }
    }
    static std::string Imei(std::size_t device) {
        return "86000000000000" + std::to_string(device);
    }
    static std::string SerialNumber(std::size_t device) {
        return "SNline00000000" + std::to_string(device);
    }

    // The line's file as a technician makes it: read from a device, with a counter template.
    void MakeLineFile() {
        ASSERT_EQ(Run("read --port " + devices_.at(0)->PortPath() + " -o DIR/line.ini"), 0)
            << err_.str();
        WriteFile(Path("line.ini"), ReadFile(Path("line.ini")) +
                                        "[LineValues]\r\nDevice_ID={counter:08}\r\n"
                                        "Counter_Start=41\r\n");
    }

    std::string Ports(std::size_t count) const {
        std::string ports;
        for (std::size_t i = 0; i < count; ++i) {
            ports += (i == 0 ? "" : ",") + devices_.at(i)->PortPath();
        }
        return ports;
    }

    std::size_t FramesReceived() const {
        std::size_t frames = 0;
        for (const auto& device : devices_) {
            frames += device->ReceivedFrameCount();
        }
        return frames;
    }

    // Runs kelsun-cli in this process with the words of `line` ("DIR/" the test's folder),
    // writing to `out` and `err`; `stop` as SIGINT would set it.
    int RunWith(const std::string& line, std::ostream& out, std::ostream& err,
                std::stop_token stop = {}) const {
        std::istringstream stream(
            std::regex_replace(line, std::regex("DIR/"), dir_.string() + "/"));
        std::vector<std::string> words;
        for (std::string word; stream >> word;) {
            words.push_back(word);
        }
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        CliEnvironment environment{out,
                                   err,
                                   false,
                                   std::chrono::system_clock::now,
                                   [] { return std::make_unique<PosixSerialPort>(); },
                                   std::move(stop)};
        return RunCliArguments(arguments, environment);
    }

    int Run(const std::string& line) {
        out_.str("");
        err_.str("");
        return RunWith(line, out_, err_);
    }

    fs::path Path(const std::string& name) const { return dir_ / name; }

    std::vector<std::unique_ptr<DeviceSimulator>> devices_;
    std::ostringstream out_;
    std::ostringstream err_;
    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-line-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Three stations at once: every device its own table row and counter value, one result each,
// the records export shows them; a second run refuses the devices that passed unless asked.
TEST_F(LineOverSimulators, EachDeviceGetsItsOwnValuesOnceAndTheRecordsShowThem) {
    StartDevices(3);
    MakeLineFile();
    WriteFile(Path("values.csv"), "IMEI,Client_ID\n" + Imei(2) + ",client-c\n" + Imei(0) +
                                      ",client-a\n" + Imei(1) + ",client-b\n");
    const std::string line =
        "line --file DIR/line.ini --values DIR/values.csv --db DIR/records.sqlite --once --ports ";

    ASSERT_EQ(Run(line + Ports(3) + " --json"), 0) << err_.str() << out_.str();
    const std::vector<nlohmann::json> lines = JsonLines(out_.str());
    ASSERT_EQ(lines.size(), 4U) << out_.str();
    std::set<std::string> ports;
    std::set<std::string> deviceIds;
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& device = lines[i];
        EXPECT_EQ(device["type"], "device");
        EXPECT_EQ(device["result"], "passed") << device;
        EXPECT_TRUE(device["failure"].is_null());
        EXPECT_EQ(device["model"], "KT320");
        const std::size_t which = device["imei"].get<std::string>().back() - '0';
        EXPECT_EQ(device["port"], devices_.at(which)->PortPath());
        EXPECT_EQ(device["serialNumber"], SerialNumber(which));
        EXPECT_EQ(device["values"]["Client_ID"], std::string("client-") + char('a' + which));
        ports.insert(device["port"].get<std::string>());
        deviceIds.insert(device["values"]["Device_ID"].get<std::string>());
    }
    EXPECT_EQ(ports.size(), 3U);
    EXPECT_EQ(deviceIds, (std::set<std::string>{"00000041", "00000042", "00000043"}));
    const nlohmann::json& summary = lines.back();
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["result"], "ok");
    EXPECT_EQ(summary["passed"], 3);
    EXPECT_EQ(summary["total"], 3);

    // What the device holds now, read by another command.
    ASSERT_EQ(Run("read --port " + devices_[1]->PortPath() + " -o DIR/after.ini"), 0);
    EXPECT_NE(ReadFile(Path("after.ini")).find("Client_ID=client-b"), std::string::npos);

    ASSERT_EQ(Run("records --db DIR/records.sqlite --csv DIR/records.csv"), 0) << err_.str();
    const std::string records = ReadFile(Path("records.csv"));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(records.find(Imei(i)), std::string::npos) << records;
        EXPECT_NE(records.find(std::string("client-") + char('a' + i)), std::string::npos);
    }
    ASSERT_EQ(Run("records --db DIR/records.sqlite --csv -"), 0) << err_.str();
    EXPECT_EQ(out_.str(), records);

    // Passed already: refused with nothing written, and the exit status says a device failed.
    devices_[0]->ClearReceivedFrames();
    EXPECT_EQ(Run(line + Ports(1)), 5) << err_.str();
    EXPECT_EQ(out_.str().rfind(devices_[0]->PortPath() + " failed " + Imei(0) + " " +
                                   SerialNumber(0) + ": already passed: ",
                               0),
              0U)
        << out_.str();
    for (const auto& frame : devices_[0]->ReceivedFrames()) {
        const bool configMode = frame.at(2) == 0xFF && frame.at(3) == 0xFF;
        EXPECT_TRUE(frame.at(1) == 3 || frame.at(1) == 4 || configMode) << "a write went out";
    }
    // Asked to: written again, with its own row and the counter's next value.
    EXPECT_EQ(Run(line + Ports(1) + " --rewrite-passed"), 0) << err_.str();
    EXPECT_TRUE(
        std::regex_match(out_.str(), std::regex(devices_[0]->PortPath() + " passed " + Imei(0) +
                                                " " + SerialNumber(0) +
                                                " KT320 (Client_ID=client-a Device_ID=00000044|"
                                                "Device_ID=00000044 Client_ID=client-a)\n")))
        << out_.str();
}

// Whatever is wrong with the line's inputs is named before any station starts: exit status 6,
// not one frame to any device.
TEST_F(LineOverSimulators, BadInputIsRefusedBeforeAnyFrame) {
    StartDevices(1);
    MakeLineFile();
    WriteFile(Path("good.csv"), "IMEI,Client_ID\n" + Imei(0) + ",a\n");
    WriteFile(Path("twice.csv"), "IMEI,Client_ID\n" + Imei(0) + ",a\n" + Imei(0) + ",b\n");
    WriteFile(Path("badid.csv"), "IMEI,Device_ID\n" + Imei(0) + ",XYZ\n");
    WriteFile(Path("nomodel.ini"), "[Basic]\r\nModbus_Slave_Address=3\r\n");
    fs::create_directories(Path("folder"));
    const std::string good = "line --file DIR/line.ini --ports " + Ports(1);
    const struct {
        std::string line;
        const char* says;
    } cases[] = {
        {good + " --values DIR/twice.csv --db DIR/r.sqlite", "twice.csv line 3, column IMEI"},
        {good + " --values DIR/badid.csv --db DIR/r.sqlite", "badid.csv line 2, column Device_ID"},
        {good + " --values DIR/missing.csv --db DIR/r.sqlite", "No such file or directory"},
        {"line --file DIR/nomodel.ini --ports " + Ports(1) + " --db DIR/r.sqlite", "nomodel.ini"},
        {good + " --values DIR/good.csv --db DIR/folder", "is a folder"},
        {good + " --db postgresql://kelsun:s3cret@127.0.0.1:1/line --json", "cannot connect"},
        {"records --db DIR/none.sqlite --csv DIR/out.csv", "No such file or directory"},
    };
    devices_[0]->ClearReceivedFrames();
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), 6) << c.line << "\n" << err_.str();
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.line << "\n" << err_.str();
        EXPECT_EQ(err_.str().find("s3cret"), std::string::npos) << err_.str();
        EXPECT_EQ(out_.str().find("s3cret"), std::string::npos) << out_.str();
    }
    EXPECT_EQ(FramesReceived(), 0U);
    EXPECT_FALSE(fs::exists(Path("none.sqlite")));
    EXPECT_FALSE(fs::exists(Path("out.csv")));
}

// A stop (SIGINT, SIGTERM) ends the line between transactions with the counters; it is the
// usual end of a line, so it is a success unless --once was still waiting for a device.
TEST_F(LineOverSimulators, AStopEndsTheLineWithItsCounters) {
    StartDevices(1);
    MakeLineFile();
    const std::string line = "line --file DIR/line.ini --db DIR/records.sqlite --ports ";

    WatchedBuffer out;
    std::ostream outStream(&out);
    std::ostringstream err;
    std::stop_source stop;
    int status = -1;
    std::thread run([&] { status = RunWith(line + Ports(1), outStream, err, stop.get_token()); });
    EXPECT_TRUE(out.WaitFor(" passed ", std::chrono::seconds(60)));
    stop.request_stop();
    run.join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_NE(err.str().find("kelsun-cli: passed 1, failed 0, total 1, "), std::string::npos)
        << err.str();

    // Stopped before any device came: --once did not get what it was asked for.
    std::stop_source stopped;
    stopped.request_stop();
    const struct {
        std::string options;
        int status;
    } cases[] = {{" --once --json", 7}, {" --json", 0}};
    for (const auto& c : cases) {
        std::ostringstream quietOut;
        std::ostringstream quietErr;
        EXPECT_EQ(RunWith(line + "/nonexistent-port" + c.options, quietOut, quietErr,
                          stopped.get_token()),
                  c.status)
            << c.options << "\n"
            << quietErr.str();
        const std::vector<nlohmann::json> lines = JsonLines(quietOut.str());
        ASSERT_EQ(lines.size(), 1U) << quietOut.str();
        EXPECT_EQ(lines[0]["type"], "summary");
        EXPECT_EQ(lines[0]["total"], 0);
        EXPECT_EQ(lines[0]["exitStatus"], c.status);
    }
}

TEST(RecordPlaces, APostgresPasswordIsNeverShownAndTheDefaultIsInTheDataFolder) {
    const struct {
        const char* where;
        const char* shown;
    } cases[] = {
        {"/var/lib/line/records.sqlite", "/var/lib/line/records.sqlite"},
        {"postgresql://kelsun:s3cret@db.example:5432/line",
         "postgresql://kelsun:****@db.example:5432/line"},
        {"postgres://kelsun:s3/cr@t@db/line", "postgres://kelsun:****@db/line"},
        {"postgresql://db/line?user=kelsun&password=s3cret&sslmode=require",
         "postgresql://db/line?user=kelsun&password=****&sslmode=require"},
        {"postgresql://kelsun@db/line", "postgresql://kelsun@db/line"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownRecordPlace(c.where), c.shown);
    }
    EXPECT_EQ(ChooseRecordPlace("x.sqlite").where, "x.sqlite");
    const RecordPlace place = ChooseRecordPlace("");
    EXPECT_TRUE(place.where.ends_with("/kelsun/records.sqlite")) << place.where << place.error;
}

} // namespace
} // namespace kelsun
