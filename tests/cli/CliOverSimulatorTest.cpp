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

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

// 2024-05-06 07:08:09 local time, worked out once: mktime reads the time zone afresh at every
// call, which runs in parallel threads must not do at once.
std::chrono::system_clock::time_point FixedTime() {
    // A function-local static is initialised once even when several threads arrive together, the
    // later ones waiting for the first. The runs that share this clock through RunOn, such as the
    // parallel backups, therefore all get the one value and cause a single mktime call.
    static const std::chrono::system_clock::time_point fixed = [] {
        std::tm time{};
        // tm_year counts from 1900 and tm_mon from 0, so 124 is 2024 and 4 is May; the day of the
        // month counts from 1 and stands as it is.
        time.tm_year = 124;
        time.tm_mon = 4;
        time.tm_mday = 6;
        time.tm_hour = 7;
        time.tm_min = 8;
        time.tm_sec = 9;
        // A negative value lets mktime work out whether summer time applies on that day. Left at 0
        // it would claim standard time, and in a zone with summer time in May the clock would then
        // show 08:08:09 instead of 07:08:09.
        time.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&time));
    }();
    return fixed;
}

// Binary mode keeps the \r\n line ends and NUL bytes as they lie on the disk, which the patterns
// in WithValue and ValueOf count on. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed expectation on its content.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before the next command reads it. An existing file is replaced. The string is
// written by its length, so a NUL inside it reaches the file too.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The file's text with the key's value replaced.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    // The key must stand at the start of the text or right after a newline, so a longer key ending
    // in the same letters is not taken for it. The value runs up to the \r, which stays:
    // "\nHBPkgPeriod=60\r\n" becomes "\nHBPkgPeriod=90\r\n". The key goes into the pattern
    // unescaped, so it must hold no character special to a regular expression.
    const std::regex line("(^|\n)" + key + "=[^\r]*");
    // Without a match the text would come back unchanged, and the test would go on with a file
    // that lacks the change it is about. The expectation names the key and lets the test run on.
    EXPECT_TRUE(std::regex_search(text, line)) << key;
    // $1 puts back the newline the pattern took in. The value is part of a format string in which
    // $ has a meaning of its own, so callers pass values without one. Every line that matches is
    // replaced, whichever section it stands in.
    return std::regex_replace(text, line, "$1" + key + "=" + value);
}

// stderr's failure lines, each without the "kelsun-cli: PORT: " it begins with: every line but
// the note of keys a write leaves out, which is no failure.
std::vector<std::string> StderrFailureLines(const std::string& err, const std::string& port) {
    // The prefix must match what the CLI prints for the port it was given. A test that has moved
    // its simulator away passes the port name it kept, since Port() no longer returns it.
    const std::string prefix = "kelsun-cli: " + port + ": ";
    std::vector<std::string> lines;
    std::istringstream stream(err);
    for (std::string line; std::getline(stream, line);) {
        // rfind with position 0 looks for a match at the very beginning alone, which makes it a
        // test for a prefix. A line without the prefix is kept whole, so unexpected output on
        // stderr turns up in the comparison rather than vanishing.
        line = line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
        if (line.rfind("not written, the device does not use them now: ", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Returns the first line with this key, in whichever section. A key that is there with nothing
// after the = gives an empty string, a key that is missing gives nullopt; tests rely on the
// difference to tell a cleared password from one left out of the file.
std::optional<std::string> ValueOf(const std::string& text, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("(^|\n)" + key + "=([^\r]*)"))) {
        return std::nullopt;
    }
    // Group 1 is the start of the line, so the value is group 2. str() copies it, and the result
    // does not depend on the searched text living on.
    return match[2].str();
}

// Gives each test a folder of its own, a simulated device once Start is called, and the output of
// the latest Run in out_ and err_. A typical test starts the device, reads it into a file, edits
// that file with WithValue, runs a command on it and then checks the exit status, the output, the
// files and the frames the device received.
class CliOverSimulator : public ::testing::Test {
protected:
    // The folder has to exist before the first command, because a read into a folder that is not
    // there is refused. remove_all afterwards takes whatever the test left, including links and
    // FIFOs.
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    // The new simulator is started before the assignment destroys one that is already there, so a
    // test that wants the old one gone first calls simulator_.reset() itself. The assertion
    // returns from this helper alone, leaving simulator_ null with the reason in the failure
    // message.
    void Start(SimulatorOptions options = {}) {
        std::string error;
        simulator_ = DeviceSimulator::Start(options, error);
        ASSERT_NE(simulator_, nullptr) << error;
    }

    // The words of `line`; "PORT" stands for `port` and "DIR/" for the test's folder.
    std::vector<std::string> Words(const std::string& line, const std::string& port) const {
        // The names are put in before the line is split at white space, so neither the port nor
        // the folder may contain any. The match is case-sensitive and not bound to whole words:
        // "--port PORT" changes in its second word alone, and "DIR/backups" becomes the folder's
        // path followed by "/backups".
        std::string expanded = std::regex_replace(line, std::regex("PORT"), port);
        expanded = std::regex_replace(expanded, std::regex("DIR/"), dir_.string() + "/");
        std::istringstream stream(expanded);
        std::vector<std::string> words;
        for (std::string word; stream >> word;) {
            words.push_back(word);
        }
        return words;
    }

    // Runs kelsun-cli in this process with the words of `line` on `port`.
    int RunOn(const std::string& line, const std::string& port, std::ostream& out,
              std::ostream& err) const {
        // The arguments are views into these strings, so `words` has to stay alive and unchanged
        // until RunCliArguments returns.
        const std::vector<std::string> words = Words(line, port);
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        // The clock is FixedTime, which makes times in file names, CSV rows and saved files
        // predictable. The port is the real PosixSerialPort, so the bytes pass through a terminal
        // device just as they would with an adapter; a new port object is made whenever the CLI
        // asks for one.
        CliEnvironment environment{out, err, false, FixedTime,
                                   [] { return std::make_unique<PosixSerialPort>(); }};
        return RunCliArguments(arguments, environment);
    }

    // Runs kelsun-cli with the words of `line` against the simulator.
    int Run(const std::string& line) {
        // Both streams are emptied, so they hold this run's output alone. A test that needs the
        // output of an earlier run has to check or parse it before calling Run again.
        out_.str("");
        err_.str("");
        return RunOn(line, Port(), out_, err_);
    }

    // Starts the program itself with the words of `line`, its stdout and stderr in out.txt and
    // err.txt of the test's folder.
    pid_t Spawn(const std::string& line) const {
        // The program's path is inserted before any pointer is taken, because inserting moves the
        // strings. argv then points into `words`, which must not change until the spawn is done,
        // and ends with the null pointer that marks the end of an argument list.
        std::vector<std::string> words = Words(line, Port());
        words.insert(words.begin(), KELSUN_CLI_PROGRAM);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // O_TRUNC empties the file at each start, so out.txt and err.txt tell of the latest child
        // and not of the case before it.
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, Path("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, Path("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        // posix_spawn returns an error number rather than setting errno, hence the comparison with
        // 0. The child inherits this process's environment. It runs on after this returns, and the
        // caller has to wait for it with waitpid.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }

    // Runs `line` against a device that answers identification and `frames` more frames, then
    // turns to `fault`.
    int RunFaultingAfterIdentification(const std::string& line, InjectedFault fault,
                                       std::size_t frames) {
        // A fault left from an earlier run would make the counting run fail, so it is taken away
        // first.
        simulator_->SetFault(InjectedFault::None);
        simulator_->ClearReceivedFrames();
        EXPECT_EQ(Run("identify --port PORT"), 0);
        // The number of frames identification takes is measured, not assumed, so callers give just
        // the frames they want after it. With n frames for identification and `frames` at 4, the
        // fault is set once the device has received n + 4.
        const std::size_t identification = simulator_->ReceivedFrameCount();
        simulator_->ClearReceivedFrames();
        // The command blocks this thread, so a second one watches the frame count. It sets the
        // fault even if the wait runs out after 30 seconds, so the join below comes to an end.
        // Nothing ties the switch to the reply to the last counted frame: that reply may still go
        // out whole, and callers must not depend on it.
        std::thread switcher([this, fault, until = identification + frames] {
            simulator_->WaitForReceivedFrames(until, std::chrono::seconds(30));
            simulator_->SetFault(fault);
        });
        const int status = Run(line);
        // Joining before the return keeps the thread from touching the simulator after the test
        // has moved on. The fault stays set, so a test that goes on to use the device has to
        // choose the next one.
        switcher.join();
        return status;
    }

    // Whether the device received nothing but reads and the configuration-mode switch, which
    // writes no setting.
    bool NothingWritten() const {
        // Looks at the frames since the last ClearReceivedFrames, so a test clears them when it
        // wants to judge one run alone. No frames at all counts as nothing written.
        for (const auto& frame : simulator_->ReceivedFrames()) {
            // In a Modbus RTU frame byte 1 is the function code, 3 and 4 being the two register
            // reads, and bytes 2 and 3 are the register address, high byte first. The switch is
            // therefore known by the address 0xFFFF. at() throws on a frame too short to have
            // these bytes, which fails the test.
            const bool read = frame.at(1) == 3 || frame.at(1) == 4;
            const bool configMode = frame.at(2) == 0xFF && frame.at(3) == 0xFF;
            if (!read && !configMode) {
                return false;
            }
        }
        return true;
    }

    // Without a simulator, before Start or after it was moved away, the commands get a path that
    // cannot be opened. Tests of usage errors and of the port failure make use of this.
    std::string Port() const { return simulator_ ? simulator_->PortPath() : "/nonexistent"; }
    fs::path Path(const std::string& name) const { return dir_ / name; }

    // Null until Start. Tests that unplug the device move it out, so that one thread can destroy
    // it while the command is still running.
    std::unique_ptr<DeviceSimulator> simulator_;
    std::ostringstream out_;
    std::ostringstream err_;
    // The process id and the test's name keep tests that run at the same time in different
    // processes out of each other's folders. The name is available here because the fixture object
    // is built anew for each test, while that test is the current one.
    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-cli-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CliOverSimulator, WhatIsReadWritesBackUnchangedAndDiffsAsNoDifference) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::string saved = ReadFile(Path("device.ini"));
    EXPECT_EQ(ValueOf(saved, "Serial_Number"), "SNkt3200000000001");
    // The key itself is missing, not merely empty. That is what lets the write below leave the
    // device's password alone.
    EXPECT_EQ(ValueOf(saved, "Password"), std::nullopt);
    EXPECT_NE(err_.str().find("password is left out"), std::string::npos);

    // --verify reads the device again after writing. The whole of stdout is compared, so the
    // password the file lacks must not show up as a difference either.
    ASSERT_EQ(Run("write --port PORT DIR/device.ini --verify"), 0) << err_.str() << out_.str();
    EXPECT_EQ(out_.str(), "no differences\n");
    EXPECT_EQ(Run("diff --port PORT DIR/device.ini"), 0) << out_.str();
    EXPECT_EQ(out_.str(), "no differences\n");
}

TEST_F(CliOverSimulator, DiffListsExactlyTheChangedKeysAndNeverShowsThePassword) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini --include-password"), 0) << err_.str();
    // `struct` is needed because stat is also the name of a function. The mask 0777 below drops
    // the file type and keeps the permission bits.
    struct stat status {};
    ASSERT_EQ(::stat(Path("device.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777U, 0600U) << "a file with the password is the owner's alone";
    std::string text = ReadFile(Path("device.ini"));
    const std::string password = ValueOf(text, "Password").value_or("");
    // An empty password would spoil the last check of this test: searching for an empty string
    // finds it at position 0, never npos.
    ASSERT_FALSE(password.empty());
    text = WithValue(text, "HBPkgPeriod", "90");
    text = WithValue(text, "Password", "changed-secret");
    text = WithValue(text, "DEVICE_JSON2", "1027");
    WriteFile(Path("changed.ini"), text);

    // Status 1 means that the comparison worked and found differences; it is not a failure of the
    // run.
    ASSERT_EQ(Run("diff --port PORT DIR/changed.ini --json"), 1) << err_.str();
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    std::set<std::string> keys;
    for (const auto& row : result["differences"]) {
        keys.insert(row["key"].get<std::string>());
    }
    // The set leaves the order out of this comparison, but the checks below take the first row to
    // be HBPkgPeriod, so they do depend on the order in which the rows are listed. In each row
    // "file" is the edited value, 90, and "device" what the device still holds, 60.
    EXPECT_EQ(keys, (std::set<std::string>{"HBPkgPeriod", "Password", "DEVICE_JSON2"}));
    EXPECT_EQ(result["differences"][0]["file"], "90");
    EXPECT_EQ(result["differences"][0]["device"], "60");
    EXPECT_EQ(result["differences"][0]["page"], "网络参数");
    EXPECT_EQ(out_.str().find("changed-secret"), std::string::npos);
    // The device's own password must stay hidden as well as the one in the file, although the row
    // for the key is listed.
    EXPECT_EQ(out_.str().find(password), std::string::npos);
}

TEST_F(CliOverSimulator, WriteKeepsWhatTheFileLacksAndBacksUpTheDeviceFirst) {
    Start();
    // Two reads of the same device: before.ini carries the password and serves for the comparison
    // at the end, plain.ini lacks it and is the file that gets written.
    ASSERT_EQ(Run("read --port PORT -o DIR/before.ini --include-password"), 0) << err_.str();
    ASSERT_EQ(Run("read --port PORT -o DIR/plain.ini"), 0) << err_.str();
    WriteFile(Path("plain.ini"), WithValue(ReadFile(Path("plain.ini")), "HBPkgPeriod", "90"));

    ASSERT_EQ(Run("write --port PORT DIR/plain.ini --backup DIR/backups"), 0) << err_.str();
    // The name is the serial number followed by the fixed clock's date and time. The backup holds
    // 60 although the same run writes 90, which shows it was taken before the write.
    const std::string backup = ReadFile(Path("backups/SNkt3200000000001-20240506-070809.ini"));
    EXPECT_EQ(ValueOf(backup, "HBPkgPeriod"), "60");
    EXPECT_EQ(ValueOf(backup, "Saved_At"), "2024-05-06 07:08:09");

    ASSERT_EQ(Run("read --port PORT -o DIR/after.ini --include-password"), 0) << err_.str();
    const std::string before = ReadFile(Path("before.ini"));
    const std::string after = ReadFile(Path("after.ini"));
    EXPECT_EQ(ValueOf(after, "HBPkgPeriod"), "90");
    EXPECT_EQ(ValueOf(after, "Password"), ValueOf(before, "Password"))
        << "a file saved without the password must not clear the device's";

    // A second backup in the same second gets a name of its own rather than overwriting the
    // first or failing the write.
    ASSERT_EQ(Run("write --port PORT DIR/plain.ini --backup DIR/backups"), 0) << err_.str();
    // The first backup still holds 60. The second, with -2 in its name, holds 90, because by then
    // the device had the value from the first write.
    EXPECT_EQ(
        ValueOf(ReadFile(Path("backups/SNkt3200000000001-20240506-070809.ini")), "HBPkgPeriod"),
        "60");
    EXPECT_EQ(
        ValueOf(ReadFile(Path("backups/SNkt3200000000001-20240506-070809-2.ini")), "HBPkgPeriod"),
        "90");
}

TEST_F(CliOverSimulator, VerifyCatchesADeviceThatIgnoresARegister) {
    SimulatorOptions options;
    // The address comes from the same register table that places Client_ID, so the ignored
    // register is the one the edited key is written to.
    options.device.ignoredRegister = PortRegisterTable[0][PortRow::ClientId].address;
    Start(options);
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    WriteFile(Path("changed.ini"),
              WithValue(ReadFile(Path("device.ini")), "Client_ID", "new-client"));
    // The run ends with 1, a difference, and not with the status of a failed write: it is the
    // read-back that reveals the value did not arrive. "file" is then the value asked for.
    ASSERT_EQ(Run("write --port PORT DIR/changed.ini --verify --json"), 1) << err_.str();
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    ASSERT_EQ(result["differences"].size(), 1U) << out_.str();
    EXPECT_EQ(result["differences"][0]["key"], "Client_ID");
    EXPECT_EQ(result["differences"][0]["file"], "new-client");
}

TEST_F(CliOverSimulator, FileProblemsEndTheRunBeforeAnythingIsWritten) {
    Start();
    WriteFile(Path("foreign.ini"), "[Other]\r\nKey=1\r\n");
    // One byte more than the largest file accepted, so the size limit itself is what refuses it.
    WriteFile(Path("huge.ini"), std::string(CConfigProfile::kMaxFileBytes + 1, ';'));
    // An ordinary file, given below as the backup folder.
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
        // The frames are not cleared between the cases, so each check covers all runs so far.
        // Reads would be allowed here; no write may have been sent.
        EXPECT_TRUE(NothingWritten()) << c.line;
    }
}

TEST_F(CliOverSimulator, AValueOutsideItsFieldRefusesTheWholeFileNamingItBeforeAnyWrite) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    // Each case changes one value in this good file, so a refusal can come from that value alone.
    const std::string saved = ReadFile(Path("device.ini"));
    // Many of the values lie just outside their limit: 0 for an address from 1 to 247, 7 digits
    // where 8 are asked for, a topic of 99 bytes where 98 fit, or three hex digits where the count
    // must be even. `allowed` is the wording expected on stderr.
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
        // The "] " in front ties the key to the section name printed before it, as in "[Basic]
        // Protocol_BaudRate=99", so a longer key that ends the same way does not match.
        EXPECT_NE(err_.str().find(std::string("] ") + c.key + "="), std::string::npos)
            << err_.str();
        EXPECT_NE(err_.str().find(c.allowed), std::string::npos) << err_.str();
        EXPECT_TRUE(NothingWritten()) << c.key;
    }
    // diff takes no file it could not write either.
    EXPECT_EQ(Run("diff --port PORT DIR/bad.ini"), 6) << err_.str();

    // A NUL byte inside a text makes the file binary: refused before the device is even read.
    WriteFile(Path("bad.ini"), WithValue(saved, "Client_ID", std::string("ab\0cd", 5)));
    simulator_->ClearReceivedFrames();
    EXPECT_EQ(Run("write --port PORT DIR/bad.ini"), 6) << err_.str();
    EXPECT_NE(err_.str().find("binary"), std::string::npos) << err_.str();
    EXPECT_TRUE(NothingWritten());

    // Every bad value has its line, and none is written.
    std::string twoBad = WithValue(saved, "Protocol_BaudRate", "99");
    // The second edit works on the result of the first, so both bad values stand in one file.
    // Checking has to go on after the first one for both lines to appear.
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

TEST_F(CliOverSimulator, ARefusedPasswordIsNamedWithItsValueMasked) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini --include-password"), 0) << err_.str();
    // "Secret-" has 7 bytes, and with 52 more the password is 59 bytes long, one over the limit of
    // 58 that the message names.
    const std::string password = "Secret-" + std::string(52, 'p');
    WriteFile(Path("bad.ini"), WithValue(ReadFile(Path("device.ini")), "Password", password));
    for (const char* line :
         {"write --port PORT DIR/bad.ini --json", "diff --port PORT DIR/bad.ini"}) {
        EXPECT_EQ(Run(line), 6) << line;
        EXPECT_NE(err_.str().find(
                      "bad.ini: [MQTT] Password=******** is not a text of at most 58 bytes without "
                      "NUL\n"),
                  std::string::npos)
            << err_.str();
        // stdout and stderr are searched together, which covers the JSON of the first command as
        // well. Looking for the beginning of the password also catches one that was printed cut
        // short.
        EXPECT_EQ((err_.str() + out_.str()).find("Secret-"), std::string::npos) << line;
    }
}

TEST_F(CliOverSimulator, AnEntryItsPageWouldNotWriteAsItIsRefusesTheFileBeforeAnyWrite) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::string saved = ReadFile(Path("device.ini"));
    // Entry 2 is never shown, so only the check stands between it and the device.
    std::string command = ValueOf(saved, "Poll_Command2").value();
    // Two hex digits make a byte, so offset 4 is the third byte. The length stays the same and the
    // text is still valid hex: the field's own check passes, and the page's rule has to refuse it.
    command.replace(4, 2, "FF"); // a report count of 255
    std::string poll = ValueOf(saved, "Poll_Command1").value();
    // Offset 8 is the fifth byte, the "byte 5" of the message. FF has all eight bits set; the page
    // would write it without bit 7, as 7F, so the device would end up with something other than
    // the file says.
    poll.replace(8, 2, "FF"); // format flags with bit 7
    const struct {
        const char* key;
        std::string value;
        const char* allowed;
    } cases[] = {
        {"Poll_Command2", command,
         "is not a value the 主动指令 page writes (it refuses this one: "
         "上报频次应为0到10之间的整数，请重新设置！)"},
        {"Poll_Command1", poll,
         "is not a value the 主动指令 page writes back unchanged (it writes byte 5 as 7F)"},
    };
    for (const auto& c : cases) {
        WriteFile(Path("bad.ini"), WithValue(saved, c.key, c.value));
        simulator_->ClearReceivedFrames();
        // --verify changes nothing here: the file is refused before there is anything to read
        // back.
        EXPECT_EQ(Run("write --port PORT DIR/bad.ini --verify"), 6) << c.key << "\n" << err_.str();
        EXPECT_NE(err_.str().find(std::string("[PollCommand] ") + c.key + "=" + c.value + " " +
                                  c.allowed),
                  std::string::npos)
            << err_.str();
        EXPECT_TRUE(NothingWritten()) << c.key;
    }
}

TEST_F(CliOverSimulator, EveryModelsOwnFileNamesItAndWritesBack) {
    for (const char* model : {"kt320", "kt310b", "kt310c", "rv", "rw"}) {
        SimulatorOptions options;
        options.device.model = TypeFromCommandLineName(model).value();
        // The old device goes away before the next model starts. Assigning in Start alone would
        // leave both alive for a moment.
        simulator_.reset();
        Start(options);
        ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << model << err_.str();
        // The name expected comes from the model table, so the file must carry exactly the name
        // the table gives that model.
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

    // --force lifts the refusal for the very same file. The check after it counts the frames since
    // the clearing above, and the refused run was just shown to have written nothing, so the
    // writes belong to this run.
    EXPECT_EQ(Run("write --port PORT DIR/rv.ini --force"), 0) << err_.str();
    EXPECT_FALSE(NothingWritten());
    // A file saved before files named every model.
    WriteFile(Path("old.ini"), WithValue(saved, "Model", ""));
    // An empty model cannot be compared, so the write goes ahead and stderr says that the check
    // was left out.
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
    // With Network_Protocol at 0 the MQTT keys have no use, though they are still in the file.
    // They are listed and left out, and the run still ends with 0.
    std::string text = WithValue(ReadFile(Path("device.ini")), "Network_Protocol", "0");
    // A section for settings this model does not have. Its key is named on stderr in the same way
    // as the MQTT keys and does not make the file a bad one.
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

// The read-back check compares what the write wrote: a page it left out keeps the device's values,
// which are no difference of the write.
TEST_F(CliOverSimulator, TheReadBackCheckLeavesOutThePagesTheWriteDidNotWrite) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    std::string text = WithValue(ReadFile(Path("device.ini")), "Network_Protocol", "0");
    // The file now differs from the device in a key the write leaves out. A read-back that
    // compared the whole file would report Client_ID and end with 1.
    text = WithValue(text, "Client_ID", "not-for-tcp");
    WriteFile(Path("tcp.ini"), text);
    EXPECT_EQ(Run("write --port PORT DIR/tcp.ini --verify"), 0) << err_.str() << out_.str();
    EXPECT_NE(err_.str().find("not written, the device does not use them now: [MQTT] Client_ID"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str().find("Client_ID"), std::string::npos) << out_.str();
}

TEST_F(CliOverSimulator, ExitStatusTellsPortDeviceAndAnswerFailuresApart) {
    // No simulator has been started, so the port is /nonexistent and opening it fails: status 3.
    EXPECT_EQ(Run("identify --port PORT"), 3);
    EXPECT_EQ(err_.str(),
              "kelsun-cli: /nonexistent: cannot open the port: No such file or directory\n");

    SimulatorOptions silent;
    // Silent from the start: the port opens but nothing identifies itself, which is status 4. The
    // next case gets past identification and fails later, which is status 5.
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

    // The other model is a warning here and not a refusal, since diff writes nothing, and it does
    // not count as a difference: the status is 0. The four bytes from the file must appear on
    // stderr as the two characters they stand for in code page 936, not as raw bytes.
    EXPECT_EQ(Run("diff --port PORT DIR/other.ini"), 0) << err_.str();
    EXPECT_NE(err_.str().find(": 配置文件保存自 网关，当前设备为 KT320，请确认后再写入设备\n"),
              std::string::npos)
        << err_.str();
}

TEST_F(CliOverSimulator, FailedStepsGoIntoTheJsonWithTheReplysFault) {
    Start();
    // faultName is null and exceptionCode 0 where the JSON should not have that key; the checks
    // below turn both into the defaults they ask for.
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
        // Whatever is wrong with the reply, a device that cannot be identified ends the run with
        // 4. The JSON is what tells the causes apart.
        ASSERT_EQ(Run("identify --port PORT --json"), 4) << c.error;
        const nlohmann::json result = nlohmann::json::parse(out_.str());
        ASSERT_EQ(result["failures"].size(), 1U) << out_.str();
        const nlohmann::json& failure = result["failures"][0];
        EXPECT_EQ(failure["action"], "no-device");
        EXPECT_EQ(failure["page"], nullptr);
        EXPECT_EQ(failure["row"], BroadcastRow::Identification);
        EXPECT_EQ(failure["error"], c.error);
        // value() returns its default for a missing key but throws when the key is there with a
        // null. A fault or an exception code that does not apply therefore has to be left out of
        // the object altogether.
        EXPECT_EQ(failure.value("fault", ""), c.faultName ? c.faultName : "") << c.error;
        EXPECT_EQ(failure.value("exceptionCode", 0), c.exceptionCode) << c.error;
        EXPECT_EQ(failure["message"].get<std::string>().find("no device answered on "), 0U);
        EXPECT_NE(
            err_.str().find("kelsun-cli: " + Port() + ": " + failure["message"].get<std::string>()),
            std::string::npos)
            << "stderr says the same, naming the port";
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
    // The message has to begin with the page and the row given in the same JSON object, so the
    // text for people and the fields for scripts cannot drift apart.
    EXPECT_EQ(message.find("读取失败：" + failure["page"].get<std::string>() + " 第" +
                           std::to_string(failure["row"].get<int>()) + "行 应答无效"),
              0U)
        << message;
    EXPECT_NE(err_.str().find("kelsun-cli: " + Port() + ": " + message + "\n"), std::string::npos);
}

// Whatever fails, and wherever in the run, --json's errors are the failure lines stderr shows.
TEST_F(CliOverSimulator, JsonErrorsAreTheFailureLinesOfStderr) {
    SimulatorOptions options;
    options.device.resetSilence = std::chrono::milliseconds(0);
    Start(options);
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    // Nothing has cleared the frames since Start, so this counts identification and the reading of
    // all pages. A write goes through both before it sends its first setting, which is why the
    // unplugging below waits for a few frames more than this.
    const std::size_t readFrames = simulator_->ReceivedFrameCount();
    // The assertion returns from the lambda alone, so the loops go on with the next command after
    // output that does not parse. The check for an empty list matters, because two empty lists
    // would compare equal.
    const auto expectErrorsAsStderr = [this](const std::string& line) {
        nlohmann::json result;
        ASSERT_NO_THROW(result = nlohmann::json::parse(out_.str())) << line << out_.str();
        EXPECT_FALSE(result["errors"].empty()) << line;
        EXPECT_EQ(result["errors"].get<std::vector<std::string>>(),
                  StderrFailureLines(err_.str(), Port()))
            << line;
    };
    // The loop further down picks the read and the write by their positions, 1 and 2, so the order
    // of this list counts.
    const char* const lines[] = {"identify --port PORT --json",
                                 "read --port PORT -o DIR/x.ini --json",
                                 "write --port PORT DIR/device.ini --json",
                                 "diff --port PORT DIR/device.ini --json",
                                 "reset --port PORT --yes --json",
                                 "watch --port PORT --count 1 --json"};
    for (const InjectedFault fault :
         {InjectedFault::Silent, InjectedFault::BadCrc, InjectedFault::Exception}) {
        for (const char* line : lines) {
            simulator_->SetFault(fault);
            EXPECT_NE(Run(line), 0) << line;
            expectErrorsAsStderr(line);
        }
        // The device answers identification, then fails while it is read or written.
        for (const char* line : {lines[1], lines[2]}) {
            // RunFaultingAfterIdentification clears the fault before it identifies the device, so
            // the one left by the loop above does not get in the way.
            EXPECT_EQ(RunFaultingAfterIdentification(line, fault, 4), 5) << line;
            expectErrorsAsStderr(line);
        }
    }

    // The adapter is pulled during the write.
    simulator_->SetFault(InjectedFault::None);
    simulator_->ClearReceivedFrames();
    // The name is kept before the simulator is moved away, since Port() gives /nonexistent from
    // then on. For the same reason RunOn is called below with this name rather than Run.
    const std::string port = Port();
    std::unique_ptr<DeviceSimulator> unplugged = std::move(simulator_);
    // The thread destroys the simulator, which closes its terminal under the running command. By
    // readFrames + 6 the write is past its reading.
    std::thread unplug([&unplugged, until = readFrames + 6] {
        unplugged->WaitForReceivedFrames(until, std::chrono::seconds(30));
        unplugged.reset();
    });
    // RunOn adds to the streams it is given, so what the earlier runs left in them is emptied by
    // hand.
    out_.str("");
    err_.str("");
    // A port lost in the middle of a run has the same status as one that cannot be opened.
    EXPECT_EQ(RunOn("write --port PORT DIR/device.ini --json", port, out_, err_), 3);
    unplug.join();
    nlohmann::json result;
    ASSERT_NO_THROW(result = nlohmann::json::parse(out_.str())) << out_.str();
    EXPECT_EQ(result["errors"].get<std::vector<std::string>>(),
              StderrFailureLines(err_.str(), port));
    EXPECT_NE(err_.str().find("写入失败："), std::string::npos) << err_.str();
}

// A page's own refusal is told by its message box, which is the failure's message as well.
// A KT310-C head its page would refuse is a bad value of the file: refused with the file, the
// page's own words in the line, in --json's errors as stderr says it, and nothing written.
TEST_F(CliOverSimulator, AKt310cHeadItsPageRefusesIsRefusedWithTheFile) {
    SimulatorOptions kt310c;
    kt310c.device.model = DeviceType::Kt310C;
    Start(kt310c);
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    // A collection period of 60 s fits its field but not the page's rule.
    const std::string head = ValueOf(ReadFile(Path("device.ini")), "Report_Head").value_or("");
    // Twelve hex digits are six bytes. The edit below replaces the first four and keeps the other
    // eight, so the length stays right and the period is the one thing wrong.
    ASSERT_EQ(head.size(), 12U);
    // 003C is 60, below the 120 seconds the page's message gives as the least.
    WriteFile(Path("bad.ini"),
              WithValue(ReadFile(Path("device.ini")), "Report_Head", "003C" + head.substr(4)));
    simulator_->ClearReceivedFrames();
    ASSERT_EQ(Run("write --port PORT DIR/bad.ini --json"), 6) << err_.str();
    EXPECT_TRUE(NothingWritten());
    const nlohmann::json result = nlohmann::json::parse(out_.str());
    EXPECT_EQ(result["result"], "bad-file");
    const std::vector<std::string> lines = StderrFailureLines(err_.str(), Port());
    ASSERT_FALSE(lines.empty()) << err_.str();
    EXPECT_NE(lines.front().find("Report_Head=003C" + head.substr(4) +
                                 " is not a value the 数据格式 page writes (it refuses this one: "
                                 "上报周期最小值为120秒, 请重新设置！)"),
              std::string::npos)
        << lines.front();
    // The JSON must hold the same lines in the same order, each without the name of the program
    // and the port.
    EXPECT_EQ(result["errors"], lines);
}

// One line per sample, the CSV rows of the same samples under their header; the environment's
// clock is fixed, so every row has its time.
TEST_F(CliOverSimulator, WatchPrintsASampleEveryPeriodAndWritesTheCsv) {
    SimulatorOptions kt310b;
    kt310b.device.model = DeviceType::Kt310B;
    Start(kt310b);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("watch --port PORT --period 1 --count 3 --csv DIR/watch.csv"), 0) << err_.str();
    // Three samples have two gaps between them, so at a period of one second the run takes at
    // least two seconds. There is no upper bound, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string row = "2024-05-06 07:08:09,23,25.00,60.00\n";
    EXPECT_EQ(out_.str(), row + row + row);
    // The header is in the file alone; stdout above has just the rows, which a script can read
    // without skipping a line.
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
    // Counted first, because the watch identifies the device before its first sample and the
    // thread has to know where the samples begin.
    const std::size_t identification = simulator_->ReceivedFrameCount();
    simulator_->ClearReceivedFrames();
    // The first sample's signal is answered before its readings are asked for; from then on
    // the device is silent.
    std::thread silencer([this, identification] {
        simulator_->WaitForReceivedFrames(identification + 2, std::chrono::seconds(30));
        simulator_->SetFault(InjectedFault::Silent);
    });
    // Missed samples do not make the run fail: it prints all three rows and ends with 0. Losing
    // the port, further down, is what ends it with 3.
    EXPECT_EQ(Run("watch --port PORT --period 1 --count 3"), 0) << err_.str();
    silencer.join();
    std::istringstream lines(out_.str());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 3U) << out_.str();
    // The readings of this row are not checked. The device turns silent around the moment they are
    // asked for, so they may or may not have been answered.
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
    // Without --count the watch has no end of its own, so the lost port is what stops it. The
    // port's name is put into the line by hand because "PORT" would now become /nonexistent.
    EXPECT_EQ(Run("watch --port " + port + " --period 1"), 3);
    unplug.join();
    EXPECT_NE(err_.str().find("was lost"), std::string::npos) << err_.str();
}

TEST_F(CliOverSimulator, WatchRefusesPeriodsAndCountsOutsideItsRangeAndUnwritableCsv) {
    // No device has been started, so status 2 also shows that the arguments are judged before the
    // port is opened: the missing port would give 3.
    for (const char* line : {"watch --port PORT --period 0", "watch --port PORT --period 61",
                             "watch --port PORT --period 1.5", "watch --port PORT --count 0",
                             "watch --period 2", "watch --port PORT --yes"}) {
        EXPECT_EQ(Run(line), 2) << line;
    }
    // err_ belongs to the last line of the loop, the one with --yes.
    EXPECT_NE(err_.str().find("watch does not take --yes"), std::string::npos);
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
    // The log's lines end in \r\n. ReadFile opens in binary mode, so these bytes are compared as
    // written.
    EXPECT_NE(log.find("\r\n\r\nOK\r\n"), std::string::npos);
}

TEST_F(CliOverSimulator, ADeviceThatDoesNotComeBackFailsTheRestart) {
    // One frame after identification is the restart command itself, so the device is silent from
    // then on and the wait for its return finds nothing.
    Start();
    // Silent once the restart command is in (its own reply does not matter).
    EXPECT_EQ(RunFaultingAfterIdentification("restart --port PORT --yes --json",
                                             InjectedFault::Silent, 1),
              5);
    EXPECT_NE(err_.str().find("kelsun-cli: " + Port() +
                              ": the device did not come back after the restart\n"),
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
        // The command goes through the shell, which splits it at spaces, so the paths must need no
        // quoting. Both output streams end up in out.txt.
        const std::string command = std::string(KELSUN_CLI_PROGRAM) + " " + arguments + " >" +
                                    Path("out.txt").string() + " 2>&1";
        const int result = std::system(command.c_str());
        // A program ended by a signal has no exit status; -1 stands for that and matches none of
        // the expected values.
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    };
    EXPECT_EQ(status("diff --port " + Port() + " " + Path("changed.ini").string()), 1)
        << ReadFile(Path("out.txt"));
    // The columns are the key, the file's value and the device's value: 120 was put into the file
    // and 60 is still on the device.
    EXPECT_NE(ReadFile(Path("out.txt")).find("Keep_Alive_Time\t120\t60"), std::string::npos);
    EXPECT_EQ(status("identify --port /nonexistent"), 3);
    EXPECT_EQ(status("identify"), 2);
    EXPECT_EQ(status("--help"), 0);
}

// Every command prints one result object with --json, its failures and errors included; usage
// and file errors too.
TEST_F(CliOverSimulator, JsonIsOneResultObjectForEveryCommandAndEveryError) {
    SimulatorOptions options;
    options.device.resetSilence = std::chrono::milliseconds(0);
    Start(options);
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    // A status of -1 accepts whatever comes back, and a null key means the command adds no part of
    // its own that is checked. The cases with status 2, 6 and 3 show that an error before the
    // device is reached still gives the full object.
    const struct {
        const char* line;
        int status;
        const char* key; // the command's own part
    } cases[] = {
        {"identify --port PORT --json", 0, "identity"},
        {"read --port PORT -o DIR/again.ini --json", 0, nullptr},
        {"write --port PORT DIR/device.ini --backup DIR/backups --json", 0, "written"},
        {"diff --port PORT DIR/device.ini --json", 0, "differences"},
        {"restart --port PORT --yes --json", 0, nullptr},
        {"watch --port PORT --count 1 --json", 0, "samples"},
        {"ports --json", -1, "ports"}, // whatever the machine's ports are
        {"identify --port PORT --baud 7 --json", 2, nullptr},
        {"diff --port PORT DIR/missing.ini --json", 6, nullptr},
        {"identify --port /nonexistent --json", 3, nullptr},
    };
    for (const auto& c : cases) {
        const int status = Run(c.line);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status) << c.line << "\n" << err_.str();
        }
        nlohmann::json result;
        ASSERT_NO_THROW(result = nlohmann::json::parse(out_.str())) << c.line << "\n" << out_.str();
        for (const char* key : {"command", "port", "model", "serialNumber", "result", "exitStatus",
                                "failures", "errors", "backup", "duration"}) {
            EXPECT_TRUE(result.contains(key)) << c.line << ": " << key;
        }
        // The JSON has to agree with the status the process would return, and "ok" must go with 0
        // and nothing else.
        EXPECT_EQ(result["exitStatus"], status) << c.line;
        EXPECT_EQ(result["result"] == "ok", status == 0) << c.line;
        if (c.key != nullptr) {
            EXPECT_TRUE(result.contains(c.key)) << c.line << ": " << c.key;
        }
        // Listing ports talks to no device, so it has no model or serial number to compare.
        // Commands that failed are left out too, as they may have ended before identification.
        if (status == 0 && result["command"] != "ports") {
            EXPECT_EQ(result["model"], "KT320") << c.line;
            EXPECT_EQ(result["serialNumber"], "SNkt3200000000001") << c.line;
            EXPECT_EQ(result["port"], Port()) << c.line;
            EXPECT_TRUE(result["errors"].empty()) << c.line;
        } else if (status != 0) {
            // An assertion, because the next line takes the first element, which an empty list
            // does not have.
            ASSERT_FALSE(result["errors"].empty()) << c.line;
            EXPECT_NE(err_.str().find(result["errors"][0].get<std::string>()), std::string::npos)
                << c.line << ": stderr says the same";
        }
    }
    // Run again because the last case of the loop was a failure and out_ holds its output.
    Run("identify --port PORT --json");
    const nlohmann::json identity = nlohmann::json::parse(out_.str())["identity"];
    EXPECT_EQ(identity["slaveAddress"], 1);
    EXPECT_EQ(identity["deviceId"], ValueOf(ReadFile(Path("device.ini")), "Device_ID"))
        << "the device's own, as a read of its Basic page finds it";
    Run("identify --port PORT");
    EXPECT_NE(out_.str().find("slaveAddress\t1\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("deviceId\t" + identity["deviceId"].get<std::string>() + "\n"),
              std::string::npos);

    Run("write --port PORT DIR/device.ini --backup DIR/backups --json");
    const nlohmann::json written = nlohmann::json::parse(out_.str());
    EXPECT_TRUE(fs::exists(written["backup"].get<std::string>())) << written;
    EXPECT_TRUE(written["notWritten"].empty()) << written;
    EXPECT_FALSE(written["written"].empty()) << written;
}

// A bad path is refused at once, before the port sees a frame, naming the port and the path;
// a FIFO is refused from its type, never opened (which would block with no writer).
TEST_F(CliOverSimulator, UnusablePathsAreRefusedBeforeTheFirstFrame) {
    Start();
    fs::create_directories(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    WriteFile(Path("empty.ini"), "");
    // The length is given because a string made from the literal alone would end before the NUL,
    // and the file would then be plain text.
    WriteFile(Path("binary.ini"), std::string("[Basic]\r\nBaud\0\x01\x02", 15));
    WriteFile(Path("file"), "x");
    // Passes the checks on the file to be written, so in the cases with a bad backup folder the
    // folder is what gets refused.
    WriteFile(Path("good.ini"), "[Basic]\r\n");
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"write --port PORT DIR/missing.ini", "missing.ini: No such file or directory"},
        {"write --port PORT DIR/folder", "folder is a folder, not a file"},
        {"diff --port PORT DIR/fifo", "fifo is not a regular file"},
        {"write --port PORT DIR/empty.ini", "empty.ini is empty"},
        {"diff --port PORT DIR/binary.ini", "binary.ini is a binary file"},
        {"read --port PORT -o DIR/folder", "folder is a folder"},
        {"read --port PORT --output DIR/fifo", "fifo is not a regular file"},
        {"read --port PORT -o DIR/no-folder/x.ini", "no-folder is no folder"},
        {"read --port PORT -o DIR/file/x.ini", "file is no folder"},
        {"identify --port PORT --log DIR/folder", "folder is a folder"},
        {"identify --port PORT --log DIR/fifo", "fifo is not a regular file"},
        {"watch --port PORT --csv DIR/fifo", "fifo is not a regular file"},
        {"write --port PORT DIR/good.ini --backup DIR/file", "file is no folder"},
        {"write --port PORT DIR/good.ini --backup DIR/file/sub", "file is no folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), 6) << c.line << "\n" << err_.str();
        EXPECT_NE(err_.str().find("kelsun-cli: " + Port() + ": "), std::string::npos) << c.line;
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.line << "\n" << err_.str();
        // Nothing clears the frames in this test, so a count of 0 means that no case up to this
        // one has sent anything.
        EXPECT_EQ(simulator_->ReceivedFrameCount(), 0U) << c.line;
    }
    if (::geteuid() != 0) { // root reads and writes whatever the mode bits say
        WriteFile(Path("locked.ini"), "[Basic]\r\n");
        // The file exists and is a regular one, so the refusal has to come from trying its
        // permissions, for reading with diff and for writing with --log.
        fs::permissions(Path("locked.ini"), fs::perms::none);
        EXPECT_EQ(Run("diff --port PORT DIR/locked.ini"), 6);
        EXPECT_NE(err_.str().find("Permission denied"), std::string::npos) << err_.str();
        EXPECT_EQ(Run("identify --port PORT --log DIR/locked.ini"), 6);
        EXPECT_EQ(simulator_->ReceivedFrameCount(), 0U);
    }
}

TEST_F(CliOverSimulator, OutputThroughASymbolicLinkReplacesTheFileItPointsTo) {
    Start();
    fs::create_directories(Path("kept"));
    WriteFile(Path("kept/device.ini"), "old");
    // A relative target is resolved from the folder the link is in, so this leads to
    // kept/device.ini inside the test's folder.
    fs::create_symlink("kept/device.ini", Path("link.ini"));
    ASSERT_EQ(Run("read --port PORT -o DIR/link.ini"), 0) << err_.str();
    // Renaming a new file onto the link would replace the link itself and leave the old text in
    // kept/device.ini; this check and the next one catch that.
    EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
    EXPECT_EQ(ValueOf(ReadFile(Path("kept/device.ini")), "Serial_Number"), "SNkt3200000000001");
}

// Devices backed up in the same second (the clock is fixed) into one folder, all at once.
TEST_F(CliOverSimulator, EightParallelBackupsAllSucceedWithNamesOfTheirOwn) {
    Start();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    constexpr std::size_t kDevices = 8;
    std::vector<std::unique_ptr<DeviceSimulator>> devices;
    for (std::size_t i = 0; i < kDevices; ++i) {
        std::string error;
        // All devices start with the same default options, so they report the same serial number.
        // With the fixed clock, all eight runs want the same backup name.
        devices.push_back(DeviceSimulator::Start({}, error));
        ASSERT_NE(devices.back(), nullptr) << error;
    }
    // The vectors have their full size before any thread starts and do not grow afterwards. Each
    // thread touches its own element alone, so no lock is needed.
    std::vector<int> statuses(kDevices, -1);
    std::vector<std::ostringstream> outs(kDevices);
    std::vector<std::ostringstream> errs(kDevices);
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < kDevices; ++i) {
        // The index is captured by value: the loop changes its variable while the threads are
        // running.
        runs.emplace_back([&, i] {
            // Run would have all threads write into out_ and err_. RunOn gets streams for each
            // thread and does not change the fixture.
            statuses[i] = RunOn("write --port PORT DIR/device.ini --backup DIR/backups --json",
                                devices[i]->PortPath(), outs[i], errs[i]);
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    std::set<std::string> backups;
    for (std::size_t i = 0; i < kDevices; ++i) {
        EXPECT_EQ(statuses[i], 0) << errs[i].str();
        const nlohmann::json result = nlohmann::json::parse(outs[i].str());
        backups.insert(result["backup"].get<std::string>());
        EXPECT_NE(errs[i].str().find(devices[i]->PortPath()), std::string::npos);
    }
    // Eight different names in the JSON, and below exactly eight entries in the folder: no run
    // overwrote another's backup, and no temporary file is left behind.
    EXPECT_EQ(backups.size(), kDevices);
    EXPECT_EQ(static_cast<std::size_t>(
                  std::distance(fs::directory_iterator(Path("backups")), fs::directory_iterator())),
              kDevices);
    // The first backup has no number and the second gets -2, so eight of them without a gap end at
    // -8.
    EXPECT_TRUE(backups.count(Path("backups/SNkt3200000000001-20240506-070809-8.ini").string()));
}

// The program itself, signalled once the device has seen the frames of identification and
// reading and the first of the write: the run ends between transactions, the log is written and
// the result says what was and was not written.
TEST_F(CliOverSimulator, SigintAndSigtermEndTheRunAsACancelThatSaysWhatWasLeft) {
    Start();
    ASSERT_EQ(Run("identify --port PORT"), 0) << err_.str();
    // The frames are cleared before the read, so the two counts are separate: identifyFrames is
    // identification alone, and readFrames is identification plus all pages.
    const std::size_t identifyFrames = simulator_->ReceivedFrameCount();
    simulator_->ClearReceivedFrames();
    ASSERT_EQ(Run("read --port PORT -o DIR/device.ini"), 0) << err_.str();
    const std::size_t readFrames = simulator_->ReceivedFrameCount();
    const struct {
        int signal;
        const char* line;
        std::size_t frames; // seen before the signal
    } cases[] = {
        {SIGINT, "write --port PORT DIR/device.ini --json --log DIR/log.txt", readFrames + 4},
        {SIGTERM, "write --port PORT DIR/device.ini --json --log DIR/log.txt", readFrames + 4},
        {SIGTERM, "watch --port PORT --period 1 --csv DIR/watch.csv --log DIR/log.txt",
         identifyFrames + 1},
    };
    for (const auto& c : cases) {
        // Removing the old log makes sure that the text found below was written by this child.
        fs::remove(Path("log.txt"));
        simulator_->ClearReceivedFrames();
        const pid_t child = Spawn(c.line);
        // Also keeps a 0 away from kill, which would take it for the whole process group, the test
        // itself included.
        ASSERT_GT(child, 0);
        ASSERT_TRUE(simulator_->WaitForReceivedFrames(c.frames, std::chrono::seconds(30)));
        ASSERT_EQ(::kill(child, c.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A signal that is not handled ends a process without an exit status. WIFEXITED therefore
        // proves that the program ended by itself, after writing its log and its result.
        ASSERT_TRUE(WIFEXITED(status)) << c.line << ": killed rather than ended";
        EXPECT_EQ(WEXITSTATUS(status), 7) << c.line << "\n" << ReadFile(Path("err.txt"));
        EXPECT_NE(ReadFile(Path("log.txt")).find("连接设备成功"), std::string::npos) << c.line;
        EXPECT_NE(ReadFile(Path("err.txt")).find(": interrupted: "), std::string::npos)
            << ReadFile(Path("err.txt"));
    }
    // The write's result, from the last write case.
    simulator_->ClearReceivedFrames();
    const pid_t child = Spawn("write --port PORT DIR/device.ini --json");
    // As in the cases above, the signal is sent once the write has begun, so there are pages
    // already handled and pages still to come.
    ASSERT_TRUE(simulator_->WaitForReceivedFrames(readFrames + 4, std::chrono::seconds(30)));
    ::kill(child, SIGINT);
    ::waitpid(child, nullptr, 0);
    const nlohmann::json result = nlohmann::json::parse(ReadFile(Path("out.txt")));
    EXPECT_EQ(result["result"], "interrupted");
    EXPECT_EQ(result["exitStatus"], 7);
    // Pages were left when the signal came, and the JSON has to name them; the text on stderr
    // below says the same for people.
    EXPECT_FALSE(result["notWritten"].empty()) << result;
    // The step the signal cut short, if it came during a transaction, is told by the
    // interrupted line, the last failure line.
    for (const nlohmann::json& failure : result["failures"]) {
        EXPECT_FALSE(failure["message"].get<std::string>().empty()) << result;
        if (failure["error"] == "cancelled") {
            EXPECT_EQ(failure["message"], result["errors"].back()) << result;
        }
    }
    const std::string said = ReadFile(Path("err.txt"));
    EXPECT_NE(said.find("interrupted: written: "), std::string::npos) << said;
    EXPECT_NE(said.find("; not written (or only in part): "), std::string::npos) << said;
    // The file comes from the third case, the interrupted watch. The header has no reading columns
    // because the default device is a gateway, and it is there although the watch was cut short.
    EXPECT_EQ(ReadFile(Path("watch.csv")).rfind("time,signal\n", 0), 0U);
}

} // namespace
} // namespace kelsun
