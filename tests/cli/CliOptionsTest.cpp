// The command line: what each command takes and needs, and the line settings the window offers.

#include "cli/CliOptions.h"
#include "cli/CliPlatform.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace kelsun {
namespace {

std::vector<std::string_view> Split(const std::string& line, std::vector<std::string>& words) {
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return {words.begin(), words.end()};
}

struct Refused {
    const char* arguments;
    const char* error;
};

class RefusedArguments : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedArguments, AreAUsageErrorThatSaysWhy) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(ParseCliArguments(Split(GetParam().arguments, words), error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArguments,
    ::testing::Values(
        Refused{"", "no command given"}, Refused{"erase --port p", "unknown command erase"},
        Refused{"identify", "identify needs --port P"},
        Refused{"identify --port", "--port needs a value"},
        Refused{"identify --port=", "--port needs a value"},
        Refused{"identify --port p --baud 9601",
                "--baud: '9601' is not one of 110|300|600|1200|2400|4800|9600|14400|19200|38400|"
                "56000|57600|115200|128000|230400|256000|460800|500000|512000|600000|750000|"
                "921600|1000000|1500000|2000000"},
        Refused{"identify --port p --parity n",
                "--parity: 'n' is not one of none|odd|even|mark|space"},
        Refused{"identify --port p --data-bits 9", "--data-bits: '9' is not one of 5|6|7|8"},
        Refused{"identify --port p --stop-bits 3", "--stop-bits: '3' is not one of 1|1.5|2"},
        Refused{"read --port p", "read needs -o FILE"},
        Refused{"read --port p -o f --verify", "read does not take --verify"},
        Refused{"write --port p", "write needs a configuration FILE"},
        Refused{"write --port p a.ini b.ini", "unexpected argument b.ini"},
        Refused{"diff --port p f --backup d", "diff does not take --backup"},
        Refused{"reset --port p", "reset needs --yes: it erases every setting of the device"},
        Refused{"restart --port p", "restart needs --yes: it interrupts the device"},
        Refused{"ports --port p", "ports does not take --port"},
        Refused{"identify --port p --json=1", "unknown option --json=1"},
        Refused{"identify --port p -x", "unknown option -x"}));

TEST(CliArguments, LineSettingsArriveAsTheWindowsListsHoldThem) {
    std::vector<std::string> words;
    std::string error;
    const auto options = ParseCliArguments(
        Split("write dev.ini --port=/dev/ttyUSB0 --baud 115200 --parity Even --data-bits 7 "
              "--stop-bits 1.5 --verify --backup out --log l.txt --json",
              words),
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, CliCommand::Write);
    EXPECT_EQ(options->file, "dev.ini");
    EXPECT_EQ(options->line.csPort, "/dev/ttyUSB0");
    EXPECT_EQ(options->line.sPort, SerialPortPath("/dev/ttyUSB0"));
    EXPECT_EQ(options->line.BaudRate, 115200);
    EXPECT_EQ(options->line.csParity, "Even");
    EXPECT_EQ(options->line.Parity, 2);
    EXPECT_EQ(options->line.ByteSize, 7);
    EXPECT_EQ(options->line.StopBits, 1);
    EXPECT_TRUE(options->verify && options->json);
    EXPECT_EQ(options->backupDir, "out");
    EXPECT_EQ(options->logPath, "l.txt");
}

TEST(CliArguments, DefaultsAreTheWindowsAndHelpOrVersionWinOverAnyMistake) {
    std::vector<std::string> words;
    std::string error;
    const auto read = ParseCliArguments(Split("read -o x.ini --port p", words), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->line.BaudRate, 9600);
    EXPECT_EQ(read->line.ByteSize, 8);
    EXPECT_EQ(read->line.Parity, 0);
    EXPECT_EQ(read->line.StopBits, 0);
    EXPECT_FALSE(read->includePassword);

    words.clear();
    const auto help = ParseCliArguments(Split("reset --bogus -h", words), error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(help->version);

    words.clear();
    const auto version = ParseCliArguments(Split("write --bogus --version", words), error);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->version);
    EXPECT_FALSE(version->help);
}

} // namespace
} // namespace kelsun
