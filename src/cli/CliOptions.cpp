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
    kLine = 1U << 1U,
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
};

struct CommandRules {
    std::string_view name;
    CliCommand command;
    unsigned takes;
    unsigned needs;
};

constexpr unsigned kOnDevice = kPort | kLine | kJson | kLog;
constexpr std::array<CommandRules, 8> kCommands{{
    {"ports", CliCommand::Ports, kJson, 0},
    {"identify", CliCommand::Identify, kOnDevice, kPort},
    {"read", CliCommand::Read, kOnDevice | kOutput | kPassword, kPort | kOutput},
    {"write", CliCommand::Write, kOnDevice | kFileArgument | kVerify | kBackup | kPassword | kForce,
     kPort | kFileArgument},
    {"diff", CliCommand::Diff, kOnDevice | kFileArgument, kPort | kFileArgument},
    {"reset", CliCommand::Reset, kOnDevice | kYes, kPort | kYes},
    {"restart", CliCommand::Restart, kOnDevice | kYes, kPort | kYes},
    {"watch", CliCommand::Watch, kPort | kLine | kLog | kPeriod | kCount | kCsv, kPort},
}};

struct OptionRule {
    std::string_view name;
    unsigned bit;
    bool hasValue;
};

constexpr std::array<OptionRule, 18> kOptions{{
    {"--port", kPort, true},
    {"--baud", kLine, true},
    {"--parity", kLine, true},
    {"--data-bits", kLine, true},
    {"--stop-bits", kLine, true},
    {"-o", kOutput, true},
    {"--output", kOutput, true},
    {"--verify", kVerify, false},
    {"--backup", kBackup, true},
    {"--include-password", kPassword, false},
    {"--json", kJson, false},
    {"--yes", kYes, false},
    {"--log", kLog, true},
    {"--period", kPeriod, true},
    {"--count", kCount, true},
    {"--csv", kCsv, true},
    {"--force", kForce, false},
    {"--help", 0, false},
}};

std::string Lower(std::string_view text) {
    std::string lower(text);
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
    const auto refuse = [&](const std::string& choices) {
        error = std::string(option) + ": '" + std::string(value) + "' is not one of " + choices;
        return false;
    };
    if (option == "--baud") {
        const std::optional<int> index = ListIndex(kBaudRateItems, value);
        if (!index) {
            return refuse(Choices(kBaudRateItems));
        }
        line.csBaud = kBaudRateItems[static_cast<std::size_t>(*index)];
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
        line.StopBits = *index;
    } else {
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

bool ApplyOption(const OptionRule& rule, std::string_view value, CliOptions& options,
                 std::string& error) {
    if (value.empty() && rule.hasValue) {
        error = std::string(rule.name) + " needs a value";
        return false;
    }
    switch (rule.bit) {
    case kPort:
        options.line.sPort = SerialPortPath(value);
        options.line.csPort = value;
        return true;
    case kLine:
        return ApplyLineOption(rule.name, value, options.line, error);
    case kOutput:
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
        if (const auto count = WholeNumber(value, 1, 999'999'999'999'999'999)) {
            options.count = *count;
            return true;
        }
        error = "--count: '" + std::string(value) + "' is not a whole number of at least 1";
        return false;
    case kCsv:
        options.csvPath = value;
        return true;
    default:
        return true;
    }
}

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
    return name + " needs --yes: it " +
           (command.command == CliCommand::Reset ? "erases every setting of the device"
                                                 : "interrupts the device");
}

} // namespace

std::optional<CliOptions> ParseCliArguments(std::span<const std::string_view> arguments,
                                            std::string& error) {
    CliOptions options;
    options.line.PortIndex = 0;
    if (const InfoOption info = FindInfoOption(arguments); info != InfoOption::None) {
        options.help = info == InfoOption::Help;
        options.version = info == InfoOption::Version;
        return options;
    }
    const CommandRules* command = nullptr;
    unsigned given = 0;
    std::vector<const OptionRule*> givenRules;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.size() > 1 && argument.front() == '-') {
            const std::size_t equals = argument.find('=');
            const std::string_view name = argument.substr(0, equals);
            const auto rule = std::find_if(kOptions.begin(), kOptions.end(),
                                           [name](const OptionRule& r) { return r.name == name; });
            if (rule == kOptions.end() || (!rule->hasValue && equals != std::string_view::npos)) {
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
                value = arguments[++i];
            }
            if (!ApplyOption(*rule, value, options, error)) {
                return std::nullopt;
            }
            given |= rule->bit;
            givenRules.push_back(&*rule);
        } else if (command == nullptr) {
            const auto found =
                std::find_if(kCommands.begin(), kCommands.end(),
                             [argument](const CommandRules& c) { return c.name == argument; });
            if (found == kCommands.end()) {
                error = "unknown command " + std::string(argument);
                return std::nullopt;
            }
            command = &*found;
            options.command = found->command;
        } else if ((command->takes & kFileArgument) != 0 && (given & kFileArgument) == 0) {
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
    for (const OptionRule* rule : givenRules) {
        if ((rule->bit & ~command->takes) != 0) {
            error = std::string(command->name) + " does not take " + std::string(rule->name);
            return std::nullopt;
        }
    }
    if (const unsigned missing = command->needs & ~given; missing != 0) {
        error = Missing(*command, missing);
        return std::nullopt;
    }
    return options;
}

} // namespace kelsun
