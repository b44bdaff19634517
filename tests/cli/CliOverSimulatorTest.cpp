// kelsun-cli against the simulated device on a pseudo-terminal: what each command leaves in files
// and on the device, and its exit status, as a script commissioning devices sees them.

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "config/ConfigProfile.h"
#include "models/ModelTable.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

// 2024-05-06 07:08:09 local time.
std::chrono::system_clock::time_point FixedTime() {
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 4;
    time.tm_mday = 6;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    time.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&time));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The file's text with the key's value replaced.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    const std::regex line("(^|\n)" + key + "=[^\r]*");
    EXPECT_TRUE(std::regex_search(text, line)) << key;
    return std::regex_replace(text, line, "$1" + key + "=" + value);
}

std::optional<std::string> ValueOf(const std::string& text, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("(^|\n)" + key + "=([^\r]*)"))) {
        return std::nullopt;
    }
    return match[2].str();
}

class CliOverSimulator : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    void Start(SimulatorOptions options = {}) {
        std::string error;
        simulator_ = DeviceSimulator::Start(options, error);
        ASSERT_NE(simulator_, nullptr) << error;
    }

    // Runs kelsun-cli with the words of `line`; "PORT" stands for the simulator's terminal and
    // "DIR/" for the test's folder.
    int Run(const std::string& line) {
        std::string expanded = std::regex_replace(line, std::regex("PORT"), Port());
        expanded = std::regex_replace(expanded, std::regex("DIR/"), dir_.string() + "/");
        std::istringstream stream(expanded);
        std::vector<std::string> words;
        for (std::string word; stream >> word;) {
            words.push_back(word);
        }
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        out_.str("");
        err_.str("");
        CliEnvironment environment{out_, err_, false, FixedTime,
                                   [] { return std::make_unique<PosixSerialPort>(); }};
        return RunCliArguments(arguments, environment);
    }

    // Runs `line` against a device that answers identification and `frames` more frames, then
    // turns to `fault`.
    int RunFaultingAfterIdentification(const std::string& line, InjectedFault fault,
                                       std::size_t frames) {
        simulator_->SetFault(InjectedFault::None);
        simulator_->ClearReceivedFrames();
        EXPECT_EQ(Run("identify --port PORT"), 0);
        const std::size_t identification = simulator_->ReceivedFrameCount();
        simulator_->ClearReceivedFrames();
        std::thread switcher([this, fault, until = identification + frames] {
            simulator_->WaitForReceivedFrames(until, std::chrono::seconds(30));
            simulator_->SetFault(fault);
        });
        const int status = Run(line);
        switcher.join();
        return status;
    }

    // Whether the device received nothing but reads and the configuration-mode switch, which
    // writes no setting.
    bool NothingWritten() const {
        for (const auto& frame : simulator_->ReceivedFrames()) {
            const bool read = frame.at(1) == 3 || frame.at(1) == 4;
            const bool configMode = frame.at(2) == 0xFF && frame.at(3) == 0xFF;
            if (!read && !configMode) {
                return false;
            }
        }
        return true;
    }

    std::string Port() const { return simulator_ ? simulator_->PortPath() : "/nonexistent"; }
    fs::path Path(const std::string& name) const { return dir_ / name; }

    std::unique_ptr<DeviceSimulator> simulator_;
    std::ostringstream out_;
    std::ostringstream err_;
    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-cli-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CliOverSimulator, WhatIsReadWritesBackUnchangedAndDiffsAsNoDifference) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::string saved = ReadFile(Path("device.ini"));
    EXPECT_EQ(ValueOf(saved, "Serial_Number"), "SNkt3200000000001");
    EXPECT_EQ(ValueOf(saved, "Password"), std::nullopt);
    EXPECT_NE(err_.str().find("password is left out"), std::string::npos);

    ASSERT_EQ(Run("write --port PORT DIR/device.ini --verify"), 0) << err_.str() << out_.str();
    EXPECT_EQ(out_.str(), "no differences\n");
    EXPECT_EQ(Run("diff --port PORT DIR/device.ini"), 0) << out_.str();
    EXPECT_EQ(out_.str(), "no differences\n");
}

TEST_F(CliOverSimulator, DiffListsExactlyTheChangedKeysAndNeverShowsThePassword) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini --include-password"), 0) << err_.str();
    struct stat status {};
    ASSERT_EQ(::stat(Path("device.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777U, 0600U) << "a file with the password is the owner's alone";
    std::string text = ReadFile(Path("device.ini"));
    const std::string password = ValueOf(text, "Password").value_or("");
    ASSERT_FALSE(password.empty());
    text = WithValue(text, "HBPkgPeriod", "90");
    text = WithValue(text, "Password", "changed-secret");
    text = WithValue(text, "DEVICE_JSON2", "1027");
    WriteFile(Path("changed.ini"), text);

    ASSERT_EQ(Run("diff --port PORT DIR/changed.ini --json"), 1) << err_.str();
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    std::set<std::string> keys;
    for (const auto& row : result["differences"]) {
        keys.insert(row["key"].get<std::string>());
    }
    EXPECT_EQ(keys, (std::set<std::string>{"HBPkgPeriod", "Password", "DEVICE_JSON2"}));
    EXPECT_EQ(result["differences"][0]["file"], "90");
    EXPECT_EQ(result["differences"][0]["device"], "60");
    EXPECT_EQ(result["differences"][0]["page"], "网络参数");
    EXPECT_EQ(out_.str().find("changed-secret"), std::string::npos);
    EXPECT_EQ(out_.str().find(password), std::string::npos);
}

TEST_F(CliOverSimulator, WriteKeepsWhatTheFileLacksAndBacksUpTheDeviceFirst) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/before.ini --include-password"), 0) << err_.str();
    ASSERT_EQ(Run("read --port PORT -o DIR/plain.ini"), 0) << err_.str();
    WriteFile(Path("plain.ini"), WithValue(ReadFile(Path("plain.ini")), "HBPkgPeriod", "90"));

    ASSERT_EQ(Run("write --port PORT DIR/plain.ini --backup DIR/backups"), 0) << err_.str();
    const std::string backup = ReadFile(Path("backups/SNkt3200000000001-20240506-070809.ini"));
    EXPECT_EQ(ValueOf(backup, "HBPkgPeriod"), "60");
    EXPECT_EQ(ValueOf(backup, "Saved_At"), "2024-05-06 07:08:09");

    ASSERT_EQ(Run("read --port PORT -o DIR/after.ini --include-password"), 0) << err_.str();
    const std::string before = ReadFile(Path("before.ini"));
    const std::string after = ReadFile(Path("after.ini"));
    EXPECT_EQ(ValueOf(after, "HBPkgPeriod"), "90");
    EXPECT_EQ(ValueOf(after, "Password"), ValueOf(before, "Password"))
        << "a file saved without the password must not clear the device's";

    // A second backup in the same second is refused rather than overwriting the first.
    EXPECT_EQ(Run("write --port PORT DIR/plain.ini --backup DIR/backups"), 6);
}

TEST_F(CliOverSimulator, VerifyCatchesADeviceThatIgnoresARegister) {
    SimulatorOptions options;
    options.device.ignoredRegister = PortRegisterTable[0][PortRow::ClientId].address;
    Start(options);
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    WriteFile(Path("changed.ini"),
              WithValue(ReadFile(Path("device.ini")), "Client_ID", "new-client"));
    ASSERT_EQ(Run("write --port PORT DIR/changed.ini --verify --json"), 1) << err_.str();
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    ASSERT_EQ(result["differences"].size(), 1U) << out_.str();
    EXPECT_EQ(result["differences"][0]["key"], "Client_ID");
    EXPECT_EQ(result["differences"][0]["file"], "new-client");
}

TEST_F(CliOverSimulator, FileProblemsEndTheRunBeforeAnythingIsWritten) {
    Start();
    WriteFile(Path("foreign.ini"), "[Other]\r\nKey=1\r\n");
    WriteFile(Path("huge.ini"), std::string(CConfigProfile::kMaxFileBytes + 1, ';'));
    WriteFile(Path("a-file"), "");
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"write --port PORT DIR/missing.ini", 6},
        {"write --port PORT DIR/huge.ini", 6},
        {"diff --port PORT DIR/missing.ini", 6},
        {"write --port PORT DIR/foreign.ini", 6},
        {"write --port PORT DIR/foreign.ini --backup DIR/a-file", 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.status) << c.line << "\n" << err_.str();
        EXPECT_TRUE(NothingWritten()) << c.line;
    }
}

TEST_F(CliOverSimulator, AValueOutsideItsFieldRefusesTheWholeFileNamingItBeforeAnyWrite) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::string saved = ReadFile(Path("device.ini"));
    const struct {
        const char* key;
        std::string value;
        const char* allowed;
    } cases[] = {
        {"Protocol_BaudRate", "99", "a list index 0-6"},
        {"Protocol_DataBits", "9", "a list index 0-0"},
        {"Protocol_ParityCheck", "7", "a list index 0-0"},
        {"WorkMode", "9", "a list index 0-2"},
        {"Modbus_Slave_Address", "0", "a whole number 1-247"},
        {"Device_ID", "ZZZZ1234", "exactly 8 hex digits, or empty"},
        {"Device_ID", "1234567", "exactly 8 hex digits, or empty"},
        {"Network_Protocol", "7", "a list index 0-2"},
        {"Network_IP", "300.1.1.1", "an IPv4 address"},
        {"Network_IP", "10.0.0.1:80", "an IPv4 address"},
        {"Network_PORT", "70000", "a whole number 1-65535"},
        {"NetRegPkgContent", "XYZ", "hex digits, an even count, at most 28 bytes"},
        {"HBPkgResponseProcess", "9", "a list index 0-3"},
        {"Client_ID", std::string("ab\0cd", 5), "a text of at most 58 bytes without NUL"},
        {"Publish_Topic", std::string(99, 't'), "a text of at most 98 bytes without NUL"},
        {"UpDataTimeStamp", "2", "0 or 1"},
        {"DownDataProcess", "99", "a list index 0-3"},
        {"Poll_Command1", "hello world", "hex digits, an even count, 1-28 bytes"},
        {"DEVICE_JSON1", "70000", "a whole number 0-65535"},
        {"Poll_JSON_Template1", "ABC", "hex digits, an even count, 1-24 bytes"},
    };
    for (const auto& c : cases) {
        WriteFile(Path("bad.ini"), WithValue(saved, c.key, c.value));
        simulator_->ClearReceivedFrames();
        EXPECT_EQ(Run("write --port PORT DIR/bad.ini"), 6) << c.key << "\n" << err_.str();
        EXPECT_NE(err_.str().find(std::string("] ") + c.key + "="), std::string::npos)
            << err_.str();
        EXPECT_NE(err_.str().find(c.allowed), std::string::npos) << err_.str();
        EXPECT_TRUE(NothingWritten()) << c.key;
    }
    // diff takes no file it could not write either.
    EXPECT_EQ(Run("diff --port PORT DIR/bad.ini"), 6) << err_.str();

    // Every bad value has its line, and none is written.
    std::string twoBad = WithValue(saved, "Protocol_BaudRate", "99");
    twoBad = WithValue(twoBad, "Network_IP", "1.2.3");
    WriteFile(Path("bad.ini"), twoBad);
    simulator_->ClearReceivedFrames();
    EXPECT_EQ(Run("write --port PORT DIR/bad.ini"), 6);
    EXPECT_NE(err_.str().find("[Basic] Protocol_BaudRate=99 is not a list index 0-6\n"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("[Network] Network_IP=1.2.3 is not an IPv4 address"),
              std::string::npos);
    EXPECT_TRUE(NothingWritten());
}

TEST_F(CliOverSimulator, EveryModelsOwnFileNamesItAndWritesBack) {
    for (const char* model : {"kt320", "kt310b", "kt310c", "rv", "rw"}) {
        SimulatorOptions options;
        options.device.model = TypeFromCommandLineName(model).value();
        simulator_.reset();
        Start(options);
        ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << model << err_.str();
        EXPECT_EQ(ValueOf(ReadFile(Path("device.ini")), "Model"),
                  std::string(ModelOf(options.device.model).name));
        EXPECT_EQ(Run("write --port PORT DIR/device.ini"), 0) << model << "\n" << err_.str();
    }
}

TEST_F(CliOverSimulator, AFileFromAnotherModelIsRefusedUnlessForcedAndAnOldFileIsNotChecked) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::string saved = ReadFile(Path("device.ini"));
    WriteFile(Path("rv.ini"), WithValue(saved, "Model", "RV"));
    simulator_->ClearReceivedFrames();
    EXPECT_EQ(Run("write --port PORT DIR/rv.ini"), 6);
    EXPECT_NE(err_.str().find("was saved from a RV, the device is a KT320: nothing written"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(NothingWritten());

    EXPECT_EQ(Run("write --port PORT DIR/rv.ini --force"), 0) << err_.str();
    EXPECT_FALSE(NothingWritten());
    // A file saved before files named every model.
    WriteFile(Path("old.ini"), WithValue(saved, "Model", ""));
    EXPECT_EQ(Run("write --port PORT DIR/old.ini"), 0) << err_.str();
    EXPECT_NE(err_.str().find("names no model (saved by an older version): its model is not "
                              "checked\n"),
              std::string::npos)
        << err_.str();
    // The panel's name, as older files of this model carry it.
    WriteFile(Path("old.ini"), WithValue(saved, "Model", "KT320"));
    EXPECT_EQ(Run("write --port PORT DIR/old.ini"), 0) << err_.str();
}

TEST_F(CliOverSimulator, KeysTheDeviceDoesNotUseAreListedAsNotWritten) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    std::string text = WithValue(ReadFile(Path("device.ini")), "Network_Protocol", "0");
    text += "\r\n[KT310Threshold]\r\nThreshold_Switch=ZZ\r\n";
    WriteFile(Path("tcp.ini"), text);
    ASSERT_EQ(Run("write --port PORT DIR/tcp.ini"), 0) << err_.str();
    EXPECT_NE(err_.str().find("not written, the device does not use them now: [MQTT] Client_ID, "
                              "User, Publish_Topic"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("now: [KT310Threshold] Threshold_Switch\n"), std::string::npos)
        << err_.str();
}

TEST_F(CliOverSimulator, ExitStatusTellsPortDeviceAndAnswerFailuresApart) {
    EXPECT_EQ(Run("identify --port PORT"), 3);
    EXPECT_NE(err_.str().find("cannot open /nonexistent"), std::string::npos);

    SimulatorOptions silent;
    silent.fault = InjectedFault::Silent;
    Start(silent);
    EXPECT_EQ(Run("identify --port PORT"), 4);
    EXPECT_NE(err_.str().find("no device answered"), std::string::npos);

    // The device answers identification, then falls silent while it is read.
    EXPECT_EQ(
        RunFaultingAfterIdentification("read --port PORT -o DIR/x.ini", InjectedFault::Silent, 4),
        5);
    EXPECT_NE(err_.str().find("读取失败"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("x.ini"))) << "a failed read leaves no partial file";
}

TEST_F(CliOverSimulator, AFileFromAnotherModelIsWarnedAboutInReadableText) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    // The model as a file from another device may name it: code page 936 ("网关").
    WriteFile(Path("other.ini"),
              WithValue(ReadFile(Path("device.ini")), "Model", "\xCD\xF8\xB9\xD8"));

    EXPECT_EQ(Run("diff --port PORT DIR/other.ini"), 0) << err_.str();
    EXPECT_NE(
        err_.str().find("kelsun-cli: 配置文件保存自 网关，当前设备为 KT320，请确认后再写入设备\n"),
        std::string::npos)
        << err_.str();
}

TEST_F(CliOverSimulator, FailedStepsGoIntoTheJsonWithTheReplysFault) {
    Start();
    const struct {
        InjectedFault fault;
        const char* error;
        const char* faultName; // of an invalid reply
        int exceptionCode;     // of a refusal
    } cases[] = {
        {InjectedFault::Silent, "no-reply", nullptr, 0},
        {InjectedFault::BadCrc, "invalid-reply", "bad-crc", 0},
        {InjectedFault::Truncated, "invalid-reply", "truncated", 0},
        {InjectedFault::Exception, "exception", nullptr, 4},
    };
    for (const auto& c : cases) {
        simulator_->SetFault(c.fault);
        ASSERT_EQ(Run("identify --port PORT --json"), 4) << c.error;
        const nlohmann::json result = nlohmann::json::parse(out_.str());
        ASSERT_EQ(result["failures"].size(), 1U) << out_.str();
        const nlohmann::json& failure = result["failures"][0];
        EXPECT_EQ(failure["action"], "no-device");
        EXPECT_EQ(failure["page"], nullptr);
        EXPECT_EQ(failure["row"], BroadcastRow::Identification);
        EXPECT_EQ(failure["error"], c.error);
        EXPECT_EQ(failure.value("fault", ""), c.faultName ? c.faultName : "") << c.error;
        EXPECT_EQ(failure.value("exceptionCode", 0), c.exceptionCode) << c.error;
        EXPECT_EQ(failure["message"].get<std::string>().find("no device answered on "), 0U);
        EXPECT_NE(err_.str().find(failure["message"].get<std::string>()), std::string::npos)
            << "stderr says the same";
    }

    // A garbled reply while the pages are read: the step names its page and row.
    EXPECT_EQ(RunFaultingAfterIdentification("read --port PORT -o DIR/x.ini --json",
                                             InjectedFault::BadCrc, 4),
              5);
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    ASSERT_EQ(result["failures"].size(), 1U) << out_.str();
    const nlohmann::json& failure = result["failures"][0];
    EXPECT_EQ(failure["action"], "read");
    EXPECT_TRUE(failure["page"].is_string());
    EXPECT_EQ(failure["error"], "invalid-reply");
    EXPECT_EQ(failure["fault"], "bad-crc");
    const std::string message = failure["message"];
    EXPECT_EQ(message.find("读取失败：" + failure["page"].get<std::string>() + " 第" +
                           std::to_string(failure["row"].get<int>()) + "行 应答无效"),
              0U)
        << message;
    EXPECT_NE(err_.str().find("kelsun-cli: " + message + "\n"), std::string::npos);
}

// One line per sample, the CSV rows of the same samples under their header; the environment's
// clock is fixed, so every row has its time.
TEST_F(CliOverSimulator, WatchPrintsASampleEveryPeriodAndWritesTheCsv) {
    SimulatorOptions kt310b;
    kt310b.device.model = DeviceType::Kt310B;
    Start(kt310b);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("watch --port PORT --period 1 --count 3 --csv DIR/watch.csv"), 0) << err_.str();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string row = "2024-05-06 07:08:09,23,25.00,60.00\n";
    EXPECT_EQ(out_.str(), row + row + row);
    EXPECT_EQ(ReadFile(Path("watch.csv")), "time,signal,temperature,humidity\n" + row + row + row);

    // A gateway has no readings: the signal alone.
    simulator_.reset();
    Start();
    ASSERT_EQ(Run("watch --port PORT --count 1"), 0) << err_.str();
    EXPECT_EQ(out_.str(), "2024-05-06 07:08:09,23\n");
}

TEST_F(CliOverSimulator, WatchMarksMissedReadingsAndEndsWhenThePortIsLost) {
    SimulatorOptions kt310b;
    kt310b.device.model = DeviceType::Kt310B;
    Start(kt310b);
    ASSERT_EQ(Run("identify --port PORT"), 0);
    const std::size_t identification = simulator_->ReceivedFrameCount();
    simulator_->ClearReceivedFrames();
    // The first sample's signal is answered before its readings are asked for; from then on
    // the device is silent.
    std::thread silencer([this, identification] {
        simulator_->WaitForReceivedFrames(identification + 2, std::chrono::seconds(30));
        simulator_->SetFault(InjectedFault::Silent);
    });
    EXPECT_EQ(Run("watch --port PORT --period 1 --count 3"), 0) << err_.str();
    silencer.join();
    std::istringstream lines(out_.str());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 3U) << out_.str();
    EXPECT_EQ(rows[0].rfind("2024-05-06 07:08:09,23,", 0), 0U) << rows[0];
    EXPECT_EQ(rows[1], "2024-05-06 07:08:09,missing,missing,missing");
    EXPECT_EQ(rows[2], rows[1]);

    // The simulator goes away during the watch, as an unplugged adapter does.
    simulator_->SetFault(InjectedFault::None);
    simulator_->ClearReceivedFrames();
    // The thread owns the simulator it unplugs, so the test's own member is not shared with it.
    const std::string port = Port();
    std::unique_ptr<DeviceSimulator> unplugged = std::move(simulator_);
    std::thread unplug([&unplugged, identification] {
        unplugged->WaitForReceivedFrames(identification + 2, std::chrono::seconds(30));
        unplugged.reset(); // its terminal closes
    });
    EXPECT_EQ(Run("watch --port " + port + " --period 1"), 3);
    unplug.join();
    EXPECT_NE(err_.str().find("was lost"), std::string::npos) << err_.str();
}

TEST_F(CliOverSimulator, WatchRefusesPeriodsAndCountsOutsideItsRangeAndUnwritableCsv) {
    for (const char* line : {"watch --port PORT --period 0", "watch --port PORT --period 61",
                             "watch --port PORT --period 1.5", "watch --port PORT --count 0",
                             "watch --period 2", "watch --port PORT --json"}) {
        EXPECT_EQ(Run(line), 2) << line;
    }
    EXPECT_NE(err_.str().find("watch does not take --json"), std::string::npos);
    Start();
    EXPECT_EQ(Run("watch --port PORT --csv DIR/missing-folder/watch.csv"), 6);
    EXPECT_EQ(simulator_->ReceivedFrameCount(), 0U) << "nothing is sent before the file is sure";
}

TEST_F(CliOverSimulator, ResetComesBackAndTheLogIsTheWindowsFormat) {
    SimulatorOptions options;
    options.device.resetSilence = std::chrono::milliseconds(0);
    Start(options);
    ASSERT_EQ(Run("reset --port PORT --yes --log DIR/log.txt"), 0) << err_.str();
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_NE(log.find("连接设备成功"), std::string::npos);
    EXPECT_NE(log.find("正在恢复出厂设置"), std::string::npos);
    EXPECT_NE(log.find("\r\n\r\nOK\r\n"), std::string::npos);
}

TEST_F(CliOverSimulator, ADeviceThatDoesNotComeBackFailsTheRestart) {
    Start();
    // Silent once the restart command is in (its own reply does not matter).
    EXPECT_EQ(RunFaultingAfterIdentification("restart --port PORT --yes --json",
                                             InjectedFault::Silent, 1),
              5);
    EXPECT_NE(err_.str().find("kelsun-cli: the device did not come back after the restart\n"),
              std::string::npos)
        << err_.str();
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    ASSERT_EQ(result["failures"].size(), 1U) << out_.str();
    EXPECT_EQ(result["failures"][0]["action"], "maintenance");
    EXPECT_EQ(result["failures"][0]["row"], BroadcastRow::Restart);
    EXPECT_EQ(result["failures"][0]["error"], "no-reply");
}

TEST_F(CliOverSimulator, TheProgramItselfExitsWithTheStatus) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0);
    WriteFile(Path("changed.ini"),
              WithValue(ReadFile(Path("device.ini")), "Keep_Alive_Time", "120"));
    const auto status = [&](const std::string& arguments) {
        const std::string command = std::string(KELSUN_CLI_PROGRAM) + " " + arguments + " >" +
                                    Path("out.txt").string() + " 2>&1";
        const int result = std::system(command.c_str());
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    };
    EXPECT_EQ(status("diff --port " + Port() + " " + Path("changed.ini").string()), 1)
        << ReadFile(Path("out.txt"));
    EXPECT_NE(ReadFile(Path("out.txt")).find("Keep_Alive_Time\t120\t60"), std::string::npos);
    EXPECT_EQ(status("identify --port /nonexistent"), 3);
    EXPECT_EQ(status("identify"), 2);
    EXPECT_EQ(status("--help"), 0);
}

} // namespace
} // namespace kelsun
