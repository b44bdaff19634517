// The command line: what each command takes and needs, and the line settings the window offers.

#include "cli/CliOptions.h"
#include "cli/CliCommands.h"
#include "cli/CliPlatform.h"
#include "cli/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace kelsun {
namespace {

// Checks how command lines are parsed, refused and described in the help, by giving whole lines to
// ParseCliArguments and, for the JSON result, to RunCliArguments. Split cuts a line at white space
// into the caller's vector and takes the views once it is complete, because a growing vector would
// move the strings. The vector therefore has to outlive the views, and since Split appends, it is
// cleared before being used again. The help tests read the option names out of the usage texts and
// hold them against what the parser accepts.
std::vector<std::string_view> Split(const std::string& line, std::vector<std::string>& words) {
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return {words.begin(), words.end()};
}

// A command line and the exact message it must be refused with; the line is cut at white space, so
// no argument can contain a space or be empty.
struct Refused {
    const char* arguments;
    const char* error;
};

class RefusedArguments : public ::testing::TestWithParam<Refused> {};

// The message is compared in full, so changing its wording, or the order of the values it lists,
// means changing the case too.
TEST_P(RefusedArguments, AreAUsageErrorThatSaysWhy) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(ParseCliArguments(Split(GetParam().arguments, words), error));
    EXPECT_EQ(error, GetParam().error);
}

// The cases also fix rules that are easy to miss. A value may follow an equals sign, for short
// options too, but "-o=" counts as no value. A flag given a value, such as --json=1, is an unknown
// option. Ports are cut at commas, so "a,," and a trailing comma both leave an empty name. An
// option known to another command gets "does not take", while one known to none gets "unknown
// option".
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
        Refused{"read --port p -o=", "-o needs a value"},
        Refused{"diff --port p f --backup d", "diff does not take --backup"},
        Refused{"reset --port p", "reset needs --yes: it erases every setting of the device"},
        Refused{"restart --port p", "restart needs --yes: it interrupts the device"},
        Refused{"ports --port p", "ports does not take --port"},
        Refused{"identify --port p --json=1", "unknown option --json=1"},
        Refused{"identify --port p -x", "unknown option -x"},
        Refused{"line --ports a", "line needs --file FILE"},
        Refused{"line --file f", "line needs --ports P1,P2,..."},
        Refused{"line --file f --ports a,,b", "--ports: 'a,,b' has an empty port name"},
        Refused{"line --file f --ports a,", "--ports: 'a,' has an empty port name"},
        Refused{"line --file f --ports a,b,a", "--ports: a is named twice"},
        Refused{"line --file f --ports a --port b", "line does not take --port"},
        Refused{"line --file f --ports a --log l", "line does not take --log"},
        Refused{"records --db r", "records needs --csv FILE"},
        Refused{"records --csv - --json", "records does not take --json"}));

// A refused command line's --json result names the command it was for, wherever the command
// stands among the options; null only when there is none to read.
TEST(CliArguments, AUsageErrorsResultNamesTheCommandItRecognised) {
    // The command has to be told apart from option values and files: 9600 belongs to --baud and
    // must not hide identify, a.ini is a file of write, and the p of a lone --port is no command.
    // An unknown word such as erase counts as none.
    const struct {
        const char* arguments;
        const char* command; // nullptr: none
    } cases[] = {
        {"reset --port p --json", "reset"},
        {"watch --port p --period 0 --json", "watch"},
        {"--json --baud 9600 identify --port p --stop-bits 3", "identify"},
        {"write --port p a.ini b.ini --json", "write"},
        {"erase --port p --json", nullptr},
        {"--json --port p", nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        const std::vector<std::string_view> arguments = Split(c.arguments, words);
        std::ostringstream out;
        // The two streams are kept apart because the whole of standard output is parsed as JSON
        // below, so any message printed there would make the parse fail.
        std::ostringstream err;
        // Refused before any port is made.
        CliEnvironment environment{out, err, false, std::chrono::system_clock::now, nullptr};
        // 2 is the exit status of a usage error.
        EXPECT_EQ(RunCliArguments(arguments, environment), 2) << c.arguments;
        const nlohmann::json result = nlohmann::json::parse(out.str());
        // A default-constructed json value is null, so for the rows without a command the result
        // must hold null and not an empty string.
        EXPECT_EQ(result["command"], c.command ? nlohmann::json(c.command) : nlohmann::json())
            << c.arguments;
        EXPECT_EQ(result["result"], "usage-error") << c.arguments;
    }
}

TEST(CliArguments, LineTakesItsPortsInOrderAndTheLineSettingsForEveryStation) {
    std::vector<std::string> words;
    std::string error;
    const auto options = ParseCliArguments(
        Split("line --file l.ini --ports /dev/ttyUSB1,/dev/ttyUSB0 --values v.csv --db "
              "postgresql://u:p@h/db --once --rewrite-passed --baud 115200 --json",
              words),
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, CliCommand::Line);
    EXPECT_EQ(options->file, "l.ini");
    // The ports keep the order they were typed in: ttyUSB1 stays ahead of ttyUSB0, neither sorted
    // nor rearranged.
    EXPECT_EQ(options->ports, (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyUSB0"}));
    EXPECT_EQ(options->valuesPath, "v.csv");
    EXPECT_EQ(options->recordPlace, "postgresql://u:p@h/db");
    EXPECT_TRUE(options->once && options->rewritePassed && options->json);
    EXPECT_EQ(options->line.BaudRate, 115200);
}

TEST(CliArguments, LineSettingsArriveAsTheWindowsListsHoldThem) {
    std::vector<std::string> words;
    std::string error;
    // Mixes both ways of giving a value, --port=X and --baud X, and puts the file before the
    // options.
    const auto options = ParseCliArguments(
        Split("write dev.ini --port=/dev/ttyUSB0 --baud 115200 --parity Even --data-bits 7 "
              "--stop-bits 1.5 --verify --backup out --log l.txt --json",
              words),
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, CliCommand::Write);
    EXPECT_EQ(options->file, "dev.ini");
    EXPECT_EQ(options->line.csPort, "/dev/ttyUSB0");
    // The expected path comes from SerialPortPath itself, so the check holds whatever form the
    // platform gives a port name.
    EXPECT_EQ(options->line.sPort, SerialPortPath("/dev/ttyUSB0"));
    EXPECT_EQ(options->line.BaudRate, 115200);
    EXPECT_EQ(options->line.csParity, "Even");
    // Parity is a position in none|odd|even|mark|space, counted from 0, so even is 2. Baud rate
    // and data bits hold the numbers themselves.
    EXPECT_EQ(options->line.Parity, 2);
    EXPECT_EQ(options->line.ByteSize, 7);
    // Also a position, in 1|1.5|2, and not a number of bits: 1.5 is stored as 1.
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
    // Position 0 stands for one stop bit, as position 0 of the parity list stands for none.
    EXPECT_EQ(read->line.StopBits, 0);
    EXPECT_FALSE(read->includePassword);

    words.clear();
    // The line has an unknown option and lacks both --port and --yes, yet it must parse, because a
    // request for help outranks all three mistakes.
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

TEST(CliArguments, AnEmptyFileArgumentIsRefusedLikeAnEmptyOutput) {
    // Built by hand because Split cannot produce an empty argument, while a shell passes one on
    // for "". The empty file is tried both last and ahead of the options.
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view>{"write", "--port", "p", ""},
          std::vector<std::string_view>{"diff", "", "--port", "p"}}) {
        std::string error;
        EXPECT_FALSE(ParseCliArguments(arguments, error));
        EXPECT_EQ(error, std::string(arguments[0]) + ": the configuration FILE is empty");
    }
}

// The options a help text names ("--baud", "-o") before its exit statuses, in order.
std::vector<std::string> OptionsNamed(const std::string& help) {
    std::vector<std::string> names;
    // Without the exit status heading find gives npos, and substr then keeps the whole text.
    std::istringstream words(help.substr(0, help.find("\nexit status:")));
    for (std::string word; words >> word;) {
        // Strips the brackets of optional parts. A word made of nothing but brackets gives npos
        // here and is erased whole.
        word.erase(0, word.find_first_not_of("[("));
        // Cuts at the first closing bracket or comma, so "[--json]," becomes "--json". With none
        // of them present find_first_of gives npos, and min turns that into the word's length,
        // which erases nothing.
        word.erase(std::min(word.size(), word.find_first_of("]),")));
        // The length test drops a lone "-", which stands for a stream, and guards word[0] against
        // an empty word. The last character must be a letter, so a negative number is not taken
        // for an option.
        const bool option = word.size() > 1 && word[0] == '-' && std::isalpha(word.back()) != 0;
        if (option && std::find(names.begin(), names.end(), word) == names.end()) {
            names.push_back(word);
        }
    }
    return names;
}

// Each command's help names exactly the options it accepts: every option of the whole help is
// accepted by the commands whose help names it and refused by the others.
TEST(CliHelp, EachCommandsHelpNamesExactlyTheOptionsItAccepts) {
    const std::string all = CliUsage();
    const std::vector<std::string> options = OptionsNamed(all);
    // Guards the loops below: if the extraction found nothing, they would compare nothing and
    // still pass.
    EXPECT_NE(std::find(options.begin(), options.end(), "--output"), options.end()) << all;
    const struct {
        CliCommand command;
        // Has to be enough for the command to be accepted, so that a refusal in the loop can be
        // blamed on the one option added to it.
        const char* needs; // what it cannot run without
    } commands[] = {
        {CliCommand::Ports, ""},
        {CliCommand::Identify, "--port p"},
        {CliCommand::Read, "--port p -o f"},
        {CliCommand::Write, "--port p f"},
        {CliCommand::Diff, "--port p f"},
        {CliCommand::Reset, "--port p --yes"},
        {CliCommand::Restart, "--port p --yes"},
        {CliCommand::Watch, "--port p"},
        {CliCommand::Line, "--file f --ports a,b"},
        {CliCommand::Records, "--csv -"},
    };
    // Options missing here are tried as plain flags, so a new option that takes a value needs an
    // entry or it is refused for lacking one. The values must be valid, since a bad one would look
    // like an option the command does not take.
    const std::map<std::string, std::string> values{
        {"--baud", "9600"}, {"--parity", "odd"}, {"--data-bits", "8"}, {"--stop-bits", "2"},
        {"--period", "5"},  {"--count", "3"},    {"--port", "q"},      {"-o", "g"},
        {"--output", "g"},  {"--backup", "dir"}, {"--log", "l"},       {"--csv", "c"},
        {"--file", "f"},    {"--ports", "c,d"},  {"--values", "v"},    {"--db", "r"},
    };
    for (const auto& c : commands) {
        const std::string help = CommandUsage(c.command);
        const std::vector<std::string> named = OptionsNamed(help);
        for (const std::string& option : options) {
            // These win over any mistake and would be accepted with each command, whatever its
            // help names.
            if (option == "-h" || option == "--help" || option == "--version") {
                continue;
            }
            // For --verify the line for read becomes "read --port p -o f --verify", which is
            // refused, so its help must not name it; write accepts the option and has to. An
            // option already among the needs is given twice, as in "--port p --port q", so
            // repeating one must be allowed.
            const std::string value = values.count(option) != 0 ? " " + values.at(option) : "";
            std::vector<std::string> words;
            std::string error;
            const bool accepted = ParseCliArguments(Split(std::string(CommandName(c.command)) +
                                                              " " + c.needs + " " + option + value,
                                                          words),
                                                    error)
                                      .has_value();
            const bool listed = std::find(named.begin(), named.end(), option) != named.end();
            // Comparing the two flags catches both errors: an accepted option the help leaves out,
            // and a named one the parser refuses.
            EXPECT_EQ(accepted, listed)
                << CommandName(c.command) << " " << option << ": " << error << "\n"
                << help;
        }
    }
}

TEST(CliHelp, CommandHelpIsThatCommandsAndGlobalHelpListsEveryCommand) {
    std::vector<std::string> words;
    std::string error;
    // The command stands behind an option and its value, and the file is missing; the help request
    // must still find write.
    const auto write = ParseCliArguments(Split("--port /dev/x write --help", words), error);
    ASSERT_TRUE(write);
    EXPECT_TRUE(write->help && write->commandHelp);
    EXPECT_EQ(write->command, CliCommand::Write);
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the text begins with the usage line.
    EXPECT_EQ(CommandUsage(CliCommand::Write).rfind("usage: kelsun-cli write --port P FILE", 0), 0U)
        << CommandUsage(CliCommand::Write);

    words.clear();
    const auto global = ParseCliArguments(Split("--help", words), error);
    ASSERT_TRUE(global);
    EXPECT_FALSE(global->commandHelp);
    for (const char* name : {"ports", "identify", "read", "write", "diff", "reset", "restart",
                             "watch", "line", "records"}) {
        // The space after the name makes it match as a whole word, so a longer command with the
        // same beginning would not do.
        EXPECT_NE(CliUsage().find(std::string("kelsun-cli ") + name + " "), std::string::npos)
            << name;
    }
    EXPECT_NE(CliUsage().find("7 interrupted"), std::string::npos);
}

} // namespace
} // namespace kelsun
