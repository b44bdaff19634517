/*
 * Parses kelsun-cli's arguments and writes its help, both from two tables: the commands, with the
 * options they take and need as bits, and the options, each with its bit. ParseCliArguments walks
 * the words once, storing values through ApplyOption and collecting the bits given; what the
 * command takes and needs is compared with them after the walk, since options may stand before the
 * command. The usage texts filter the same tables by the same bits, so a new row shows up in the
 * help without further code. Errors come back as one line in `error`.
 */
#include "cli/CliOptions.h"
#include "cli/CliPlatform.h"

#include "common/InfoOption.h"
#include "serial/LineSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace kelsun {

namespace {

// What a command takes and needs, as bits.
enum Takes : unsigned {
    kPort = 1U << 0U,
    // One bit for four options, --baud, --parity, --data-bits and --stop-bits: a command takes all
    // of them or none, and ApplyLineOption tells them apart by name.
    kLine = 1U << 1U,
    // The bare FILE word of write and diff. No option has this bit; ParseCliArguments sets it when
    // it meets the word.
    kFileArgument = 1U << 2U,
    kOutput = 1U << 3U,
    kVerify = 1U << 4U,
    kBackup = 1U << 5U,
    kPassword = 1U << 6U,
    kJson = 1U << 7U,
    kYes = 1U << 8U,
    kLog = 1U << 9U,
    kPeriod = 1U << 10U,
    kCount = 1U << 11U,
    kCsv = 1U << 12U,
    kForce = 1U << 13U,
    // The line command's --file, apart from kFileArgument because it is an option with a name and
    // not a bare word.
    kLineFile = 1U << 14U,
    kPorts = 1U << 15U,
    kValues = 1U << 16U,
    kDb = 1U << 17U,
    kOnce = 1U << 18U,
    kRewritePassed = 1U << 19U,
};

// `needs` must be a part of `takes`: a bit that is needed but not taken would make the command
// refuse the very option it asks for.
struct CommandRules {
    std::string_view name;
    CliCommand command;
    unsigned takes;
    unsigned needs;
    std::string_view summary;
};

constexpr unsigned kOnDevice = kPort | kLine | kJson | kLog;
// In the order the usage lists them. Each CliCommand needs a row, because RulesOf dereferences
// what it finds without a check.
constexpr std::array<CommandRules, 10> kCommands{{
    {"ports", CliCommand::Ports, kJson, 0, "list the serial ports"},
    {"identify", CliCommand::Identify, kOnDevice, kPort,
     "identify the device and show its identity, slave address and Device_ID"},
    {"read", CliCommand::Read, kOnDevice | kOutput | kPassword, kPort | kOutput,
     "save the device's configuration to FILE"},
    {"write", CliCommand::Write, kOnDevice | kFileArgument | kVerify | kBackup | kPassword | kForce,
     kPort | kFileArgument, "write FILE to the device; keys FILE lacks keep what the device holds"},
    {"diff", CliCommand::Diff, kOnDevice | kFileArgument, kPort | kFileArgument,
     "list where FILE differs from the device"},
    {"reset", CliCommand::Reset, kOnDevice | kYes, kPort | kYes,
     "restore the device's factory settings"},
    {"restart", CliCommand::Restart, kOnDevice | kYes, kPort | kYes, "restart the device"},
    {"watch", CliCommand::Watch, kOnDevice | kPeriod | kCount | kCsv, kPort,
     "read signal strength (and temperature and humidity where the model has them) every S "
     "seconds, one line per sample"},
    {"line", CliCommand::Line,
     kLineFile | kPorts | kLine | kValues | kDb | kOnce | kRewritePassed | kJson,
     kLineFile | kPorts,
     "production line: on every port, wait for a device, write FILE with the device's own values, "
     "read it back, record it and print one line for it, until interrupted (--once: one device "
     "per port); not in the Windows build"},
    {"records", CliCommand::Records, kDb | kCsv, kCsv,
     "export every record of the production line as CSV; not in the Windows build"},
}};

// A bit of 0 marks an option that belongs to no command's set, --help and --version; those are
// answered before the ordinary parsing starts.
struct OptionRule {
    std::string_view name;
    unsigned bit;
    bool hasValue;
    // How the usage shows the value, and what the option does (empty: described with another
    // spelling of the same option).
    std::string_view value;
    std::string_view help;
};

// The order here is the order in the help and, within the needed and the optional ones, in the
// usage lines. Spellings of one option share its bit, as -o and --output do.
constexpr std::array<OptionRule, 25> kOptions{{
    {"--port", kPort, true, "P", "the serial port (/dev/ttyUSB0, COM5)"},
    {"--baud", kLine, true, "N", "110 ... 2000000 (default 9600)"},
    {"--parity", kLine, true, "none|odd|even|mark|space", "(default none)"},
    {"--data-bits", kLine, true, "5|6|7|8", "(default 8)"},
    {"--stop-bits", kLine, true, "1|1.5|2", "(default 1)"},
    {"-o", kOutput, true, "FILE", "the file read saves to (--output FILE as well)"},
    {"--output", kOutput, true, "FILE", ""},
    {"--verify", kVerify, false, "", "after writing, read the device back and compare"},
    {"--backup", kBackup, true, "DIR",
     "before writing, save what the device holds to DIR/<serial number>-<yyyyMMdd-hhmmss>.ini "
     "(-2, -3 ... added when that name is taken)"},
    {"--include-password", kPassword, false, "",
     "put the MQTT password into saved files (owner-only)"},
    {"--json", kJson, false, "",
     "print one result object on stdout, errors included (line: one JSON object per line for "
     "each device and each station that failed, the summary last)"},
    {"--yes", kYes, false, "", "confirm a reset or restart"},
    {"--log", kLog, true, "FILE", "write the traffic log to FILE, whatever the outcome"},
    {"--period", kPeriod, true, "S", "seconds between samples, 1 ... 60 (default 2)"},
    {"--count", kCount, true, "N", "stop after N samples (default: until interrupted)"},
    {"--csv", kCsv, true, "FILE",
     "watch: also write the samples to FILE as CSV, with a header; records: write the records to "
     "FILE (- for stdout)"},
    {"--force", kForce, false, "", "write a file saved from another model than the device's"},
    {"--file", kLineFile, true, "FILE", "the configuration file the line writes"},
    {"--ports", kPorts, true, "P1,P2,...", "the line's ports, one station each"},
    {"--values", kValues, true, "CSV",
     "each device's values: a table keyed by an IMEI or SN column (UTF-8 or GBK)"},
    {"--db", kDb, true, "PATH|postgresql://...",
     "the records: a SQLite file (default records.sqlite in the data folder, "
     "~/.local/share/kelsun) or a PostgreSQL database shared by several PCs"},
    {"--once", kOnce, false, "", "end after one device per port"},
    {"--rewrite-passed", kRewritePassed, false, "",
     "also write a device whose IMEI already has a passed record"},
    {"--help", 0, false, "", "this text (-h as well); COMMAND --help: that command's"},
    {"--version", 0, false, "", "the program's version"},
}};

// Broken into lines by hand, since the usage texts append it as it is and do not pass it through
// Wrapped.
constexpr std::string_view kExitStatusHelp =
    "exit status: 0 success; 1 differences found (diff, write --verify); 2 usage error;\n"
    "3 port error (cannot open, lost); 4 no device; 5 the device did not answer or refused\n"
    "(or a page refused a value of the file); 6 bad file (missing, not a regular file, empty,\n"
    "binary, too large, unreadable, a value outside its field, saved from another model,\n"
    "cannot be written); 7 interrupted (SIGINT, SIGTERM)\n";

// A line runs until it is stopped, so a stop is its usual end, not a failure.
constexpr std::string_view kLineExitStatusHelp =
    "line: 0 when every device passed, also when interrupted (the usual end of a line);\n"
    "5 when any device failed; 3 when a station ended on its own (its port cannot be opened,\n"
    "the record store failed); 6 a bad file, table or record store, nothing started;\n"
    "7 interrupted before --once had a device on every port\n";

// `text` in lines of at most kHelpWidth characters, the first after `first`, the others after
// `indent` blanks; a word longer than a line stands alone.
constexpr std::size_t kHelpWidth = 100;
// Text is split at blanks alone, so a word that must stay whole may hold any other character. The
// result always ends in a line break.
std::string Wrapped(std::string first, std::string_view text, std::size_t indent) {
    std::string wrapped;
    std::string line = std::move(first);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The line already ends in the blank before the word: 95 characters and a word of 5 make
        // 100 and fit, a word of 6 goes to the next line. The other two conditions keep a line
        // that holds nothing but its indent from being broken off, so an overlong word cannot
        // leave an empty line before it.
        if (line.size() + word.size() > kHelpWidth && line.size() > indent &&
            line.find_first_not_of(' ') < line.size()) {
            line.erase(line.find_last_not_of(' ') + 1);
            wrapped += line + "\n";
            line.assign(indent, ' ');
        }
        line += word;
        line += ' ';
        at = end + 1;
    }
    // Drops the blank after the last word. For a line of blanks alone the search gives npos, and
    // npos + 1 wraps to 0, which clears the line.
    line.erase(line.find_last_not_of(' ') + 1);
    return wrapped + line + "\n";
}

// Stands for a blank at which Wrapped must not break; UsageLine turns it back into a blank
// afterwards. It is one character, so the widths counted meanwhile stay right.
constexpr std::string_view kUnbroken = "\x01";

// The options a command takes in its usage line: the needed ones first and plain, the others in
// brackets; the line settings as one group.
std::string UsageLine(const CommandRules& command, std::string_view first) {
    std::string line = "kelsun-cli " + std::string(command.name);
    // Two passes over the options, first the needed ones, then the optional ones. For diff the
    // result is "kelsun-cli diff --port P FILE [--json] [--log FILE] [line options]".
    for (const bool needed : {true, false}) {
        for (const OptionRule& option : kOptions) {
            // Left out are options the command does not take (bit 0 among them), the line
            // settings, which follow as one group, second spellings, which have no help, and those
            // that belong to the other pass.
            if ((command.takes & option.bit) == 0 || option.bit == kLine || option.help.empty() ||
                ((command.needs & option.bit) != 0) != needed) {
                continue;
            }
            // Kept on one line of the help: the blank inside is no place to wrap.
            std::string word(option.name);
            if (option.hasValue) {
                word += std::string(kUnbroken) + std::string(option.value);
            }
            line += needed ? " " + word : " [" + word + "]";
            // FILE has no row in kOptions, so it is hung on --port. The commands that take FILE
            // also need --port, which puts it among the needed ones.
            if (option.bit == kPort && (command.takes & kFileArgument) != 0) {
                line += " FILE";
            }
        }
    }
    if ((command.takes & kLine) != 0) {
        line += " [line" + std::string(kUnbroken) + "options]";
    }
    // Continuation lines stand four deeper than the text after `first`: "usage: " has 7
    // characters, so they are indented by 11.
    std::string wrapped = Wrapped(std::string(first), line, first.size() + 4);
    // Only after wrapping, or the lines could be broken at these places.
    std::replace(wrapped.begin(), wrapped.end(), kUnbroken.front(), ' ');
    return wrapped;
}

std::string OptionHelp(const OptionRule& option) {
    std::string line = "  " + std::string(option.name);
    if (option.hasValue) {
        line += " " + std::string(option.value);
    }
    constexpr std::size_t kColumn = 28;
    // At least two blanks part the option from its help. "  --port P" has 10 characters and is
    // padded to 28; "  --parity none|odd|even|mark|space" has 35, so its help starts after 37,
    // while lines that follow still start at 28.
    line.resize(std::max<std::size_t>(line.size() + 2, kColumn), ' ');
    return Wrapped(line, option.help, kColumn);
}

// The help of the options a command takes (`takes` with every bit: all of them); -h and
// --version are every command's.
std::string OptionsHelp(unsigned takes) {
    std::string text;
    for (const OptionRule& option : kOptions) {
        // The bit test alone would drop these rows, as 0 matches no mask, not even one with every
        // bit set.
        const bool anyCommand = option.bit == 0;
        if (!option.help.empty() && (anyCommand || (takes & option.bit) != 0)) {
            text += OptionHelp(option);
        }
    }
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The character goes in as unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 would give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The index of `value` in one of the window's lists, compared without regard to case.
template <std::size_t N>
std::optional<int> ListIndex(const std::array<std::string_view, N>& items, std::string_view value) {
    const std::string wanted = Lower(value);
    for (std::size_t i = 0; i < N; ++i) {
        if (Lower(items[i]) == wanted) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

template <std::size_t N> std::string Choices(const std::array<std::string_view, N>& items) {
    std::string text;
    for (const std::string_view item : items) {
        text += (text.empty() ? "" : "|") + Lower(item);
    }
    return text;
}

// Sets one line setting as the window's lists would: the item's text and its index or value.
bool ApplyLineOption(std::string_view option, std::string_view value, ComboBoxOptions& line,
                     std::string& error) {
    // Always returns false, so that a branch can set the error and leave in one statement.
    const auto refuse = [&](const std::string& choices) {
        error = std::string(option) + ": '" + std::string(value) + "' is not one of " + choices;
        return false;
    };
    if (option == "--baud") {
        const std::optional<int> index = ListIndex(kBaudRateItems, value);
        if (!index) {
            return refuse(Choices(kBaudRateItems));
        }
        // The list's own spelling is stored, not the user's, so that later texts show the item as
        // the window does.
        line.csBaud = kBaudRateItems[static_cast<std::size_t>(*index)];
        // The rate is read from the item's text; the list may therefore hold nothing std::stoi
        // cannot read, or it throws here.
        line.BaudRate = std::stoi(line.csBaud);
    } else if (option == "--data-bits") {
        const std::optional<int> index = ListIndex(kDataBitsItems, value);
        if (!index) {
            return refuse(Choices(kDataBitsItems));
        }
        line.csDataBits = kDataBitsItems[static_cast<std::size_t>(*index)];
        line.ByteSize = std::stoi(line.csDataBits);
    } else if (option == "--stop-bits") {
        const std::optional<int> index = ListIndex(kStopBitsItems, value);
        if (!index) {
            return refuse(Choices(kStopBitsItems));
        }
        line.csStopBits = kStopBitsItems[static_cast<std::size_t>(*index)];
        // Stop bits and parity are stored as the position in their list, unlike the baud rate and
        // data bits, so reordering either list changes the stored value.
        line.StopBits = *index;
    } else {
        // Takes whatever kLine option is left, which is --parity; a further line option needs its
        // own branch before this one.
        const std::optional<int> index = ListIndex(kParityItems, value);
        if (!index) {
            return refuse(Choices(kParityItems));
        }
        line.csParity = kParityItems[static_cast<std::size_t>(*index)];
        line.Parity = *index;
    }
    return true;
}

// A whole decimal number from `lowest` to `highest`, digits only.
std::optional<long long> WholeNumber(std::string_view text, long long lowest, long long highest) {
    // 18 digits always fit a long long, so std::stoll below cannot overflow and throw. Signs,
    // blanks and points fail the digit test: "-1", "+5" and "2.5" are refused, while "007" is 7.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    const long long value = std::stoll(std::string(text));
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// The line's ports: a station each, so a port named twice would be two stations fighting over
// one device.
bool ApplyPorts(std::string_view list, CliOptions& options, std::string& error) {
    // A repeated --ports replaces the earlier list instead of adding to it.
    options.ports.clear();
    std::size_t at = 0;
    // `<=` so that a comma at the end is noticed: in "P1," the second round starts at 3, the
    // list's size, finds an empty name and refuses it. For "P1" alone, `at` becomes 3, past the
    // size of 2, and the loop ends.
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string port(list.substr(at, end - at));
        if (port.empty()) {
            error = "--ports: '" + std::string(list) + "' has an empty port name";
            return false;
        }
        // Names are compared exactly as written.
        if (std::find(options.ports.begin(), options.ports.end(), port) != options.ports.end()) {
            error = "--ports: " + port + " is named twice";
            return false;
        }
        options.ports.push_back(port);
        at = end + 1;
    }
    return true;
}

bool ApplyOption(const OptionRule& rule, std::string_view value, CliOptions& options,
                 std::string& error) {
    // Reached by "--port=" and by an empty word after the option alike. Flags come here with an
    // empty value as a matter of course, hence the second condition.
    if (value.empty() && rule.hasValue) {
        error = std::string(rule.name) + " needs a value";
        return false;
    }
    // Chosen by bit, so that both spellings of an option run the same case. Options given twice
    // overwrite, and the last one counts.
    switch (rule.bit) {
    case kPort:
        // sPort gets the converted path, csPort the name as typed, which is the one the no-device
        // message shows.
        options.line.sPort = SerialPortPath(value);
        options.line.csPort = value;
        return true;
    case kLine:
        return ApplyLineOption(rule.name, value, options.line, error);
    case kOutput:
        // Shares `file` with --file and the FILE word. That works because no command takes more
        // than one of the three.
        options.file = value;
        return true;
    case kVerify:
        options.verify = true;
        return true;
    case kBackup:
        options.backupDir = value;
        return true;
    case kPassword:
        options.includePassword = true;
        return true;
    case kJson:
        options.json = true;
        return true;
    case kForce:
        options.force = true;
        return true;
    case kYes:
        options.yes = true;
        return true;
    case kLog:
        options.logPath = value;
        return true;
    case kPeriod:
        if (const auto period = WholeNumber(value, 1, 60)) {
            options.periodSeconds = static_cast<int>(*period);
            return true;
        }
        error = "--period: '" + std::string(value) + "' is not a whole number of seconds, 1 ... 60";
        return false;
    case kCount:
        // The upper limit is the largest number of 18 digits, the longest WholeNumber accepts.
        if (const auto count = WholeNumber(value, 1, 999'999'999'999'999'999)) {
            options.count = *count;
            return true;
        }
        error = "--count: '" + std::string(value) + "' is not a whole number of at least 1";
        return false;
    case kCsv:
        options.csvPath = value;
        return true;
    case kLineFile:
        options.file = value;
        return true;
    case kPorts:
        return ApplyPorts(value, options, error);
    case kValues:
        options.valuesPath = value;
        return true;
    case kDb:
        options.recordPlace = value;
        return true;
    case kOnce:
        options.once = true;
        return true;
    case kRewritePassed:
        options.rewritePassed = true;
        return true;
    default:
        return true;
    }
}

// Names one missing need at a time, the first in the order of these tests, so --port is asked for
// before a file.
std::string Missing(const CommandRules& command, unsigned missing) {
    const std::string name(command.name);
    if ((missing & kPort) != 0) {
        return name + " needs --port P";
    }
    if ((missing & kOutput) != 0) {
        return name + " needs -o FILE";
    }
    if ((missing & kFileArgument) != 0) {
        return name + " needs a configuration FILE";
    }
    if ((missing & kLineFile) != 0) {
        return name + " needs --file FILE";
    }
    if ((missing & kPorts) != 0) {
        return name + " needs --ports P1,P2,...";
    }
    if ((missing & kCsv) != 0) {
        return name + " needs --csv FILE";
    }
    // What remains is --yes, needed by reset and restart. A newly needed bit must get its own test
    // above, or it would be reported as a missing --yes.
    return name + " needs --yes: it " +
           (command.command == CliCommand::Reset ? "erases every setting of the device"
                                                 : "interrupts the device");
}

const CommandRules* FindCommand(std::string_view name) {
    // The name must match in full and in case; there are no abbreviations.
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [name](const CommandRules& c) { return c.name == name; });
    return found == kCommands.end() ? nullptr : &*found;
}

const OptionRule* FindOption(std::string_view name) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [name](const OptionRule& r) { return r.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// The command the arguments name: the first word that is no option nor an option's value.
const CommandRules* NamedCommand(std::span<const std::string_view> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.size() > 1 && argument.front() == '-') {
            const OptionRule* rule = FindOption(argument);
            // Steps over the option's value, so that in "--port P read" the command is read and
            // not P. "--port=P" matches no row because of its "=", and rightly skips nothing, as
            // its value is in the same word.
            i += rule != nullptr && rule->hasValue ? 1 : 0;
        } else {
            // The first bare word decides, even when it names no command; later words are not
            // tried.
            return FindCommand(argument);
        }
    }
    return nullptr;
}

const CommandRules& RulesOf(CliCommand command) {
    return *std::find_if(kCommands.begin(), kCommands.end(),
                         [command](const CommandRules& c) { return c.command == command; });
}

} // namespace

std::string CliUsage() {
    std::string text = "usage: kelsun-cli COMMAND [options]\n\ncommands:\n";
    for (const CommandRules& command : kCommands) {
        text += UsageLine(command, "  ") + Wrapped("      ", command.summary, 6);
    }
    // ~0U has every bit set, so the options of all commands are listed.
    return text + "\noptions:\n" + OptionsHelp(~0U) + "\n" + std::string(kExitStatusHelp) +
           std::string(kLineExitStatusHelp);
}

std::optional<CliCommand> CommandNamedIn(std::span<const std::string_view> arguments) {
    const CommandRules* command = NamedCommand(arguments);
    return command != nullptr ? std::optional(command->command) : std::nullopt;
}

std::string_view CommandName(CliCommand command) {
    return RulesOf(command).name;
}

std::string CommandUsage(CliCommand command) {
    const CommandRules* rules = &RulesOf(command);
    return UsageLine(*rules, "usage: ") + "\n" + Wrapped("", rules->summary, 0) + "\noptions:\n" +
           OptionsHelp(rules->takes) + "\n" + std::string(kExitStatusHelp) +
           std::string(command == CliCommand::Line ? kLineExitStatusHelp : "");
}

std::optional<CliOptions> ParseCliArguments(std::span<const std::string_view> arguments,
                                            std::string& error) {
    CliOptions options;
    options.line.PortIndex = 0;
    // Asked before anything is checked, so that "write --help" works without the port and file
    // that write needs. Other arguments are not validated then.
    if (const InfoOption info = FindInfoOption(arguments); info != InfoOption::None) {
        options.help = info == InfoOption::Help;
        options.version = info == InfoOption::Version;
        // A command is optional here: with one, --help is about that command; without one,
        // `command` keeps its default and commandHelp stays unset.
        if (const CommandRules* command = NamedCommand(arguments); command != nullptr) {
            options.command = command->command;
            options.commandHelp = options.help;
        }
        return options;
    }
    const CommandRules* command = nullptr;
    unsigned given = 0;
    std::vector<const OptionRule*> givenRules;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" counts as a bare word and not as an option.
        if (argument.size() > 1 && argument.front() == '-') {
            const std::size_t equals = argument.find('=');
            // Without "=" the count is npos, and substr gives the whole argument; "--baud=9600"
            // gives --baud.
            const std::string_view name = argument.substr(0, equals);
            const OptionRule* rule = FindOption(name);
            // A flag with a value attached, such as "--json=1", is refused as unknown instead of
            // having its value dropped.
            if (rule == nullptr || rule->bit == 0 ||
                (!rule->hasValue && equals != std::string_view::npos)) {
                error = "unknown option " + std::string(argument);
                return std::nullopt;
            }
            std::string_view value;
            if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (rule->hasValue) {
                if (i + 1 == arguments.size()) {
                    error = std::string(name) + " needs a value";
                    return std::nullopt;
                }
                // The next word is the value whatever it starts with, which lets "--csv -" name
                // stdout. Advancing i keeps the word from being read again as an argument.
                value = arguments[++i];
            }
            if (!ApplyOption(*rule, value, options, error)) {
                return std::nullopt;
            }
            // The bits serve the check of what is needed; the rules are kept besides because a bit
            // cannot tell which spelling or which line setting was typed.
            given |= rule->bit;
            givenRules.push_back(rule);
        } else if (command == nullptr) {
            command = FindCommand(argument);
            if (command == nullptr) {
                error = "unknown command " + std::string(argument);
                return std::nullopt;
            }
            // A bare word counts as FILE only after the command and only once; a second one, or
            // one for a command without FILE, is an unexpected argument.
            options.command = command->command;
        } else if ((command->takes & kFileArgument) != 0 && (given & kFileArgument) == 0) {
            if (argument.empty()) {
                error = std::string(command->name) + ": the configuration FILE is empty";
                return std::nullopt;
            }
            options.file = argument;
            given |= kFileArgument;
        } else {
            error = "unexpected argument " + std::string(argument);
            return std::nullopt;
        }
    }
    if (command == nullptr) {
        error = "no command given";
        return std::nullopt;
    }
    // Has to wait until the loop is done, as in "--yes read" the command is not yet known when the
    // option is met. The first misplaced option in the order typed is reported.
    for (const OptionRule* rule : givenRules) {
        if ((rule->bit & ~command->takes) != 0) {
            error = std::string(command->name) + " does not take " + std::string(rule->name);
            return std::nullopt;
        }
    }
    // For "read --port P" the needs are port and output, the port is given, and the output bit is
    // left: "read needs -o FILE".
    if (const unsigned missing = command->needs & ~given; missing != 0) {
        error = Missing(*command, missing);
        return std::nullopt;
    }
    return options;
}

} // namespace kelsun
