/*
 * Turns the command line into SimulatorOptions, reading it once from left to right. The two mode
 * flags stand alone; each other option takes the next argument as its value, which ApplyValue()
 * converts, checks and stores. The first problem ends parsing with a message, so partly filled
 * options never reach the caller. A repeated option overwrites its earlier value.
 */
#include "sim/DevsimOptions.h"

#include <charconv>
#include <cstdint>

namespace kelsun {

namespace {

// A whole decimal number in [low, high], nothing else.
std::optional<unsigned> ParseNumber(std::string_view text, unsigned low, unsigned high) {
    unsigned value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // end check rejects it. Empty text, signs, leading spaces and overflow already fail through
    // the status.
    if (status != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> ParseFirmware(std::string_view text) {
    if (text == "old") {
        return Kt310cOldFirmware;
    }
    if (text == "new") {
        return Kt310cNewFirmware;
    }
    // The 0 to 255 range makes the narrowing cast below lossless.
    const std::optional<unsigned> number = ParseNumber(text, 0, 255);
    return number ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*number)) : std::nullopt;
}

// Applies one option with its value to `options`; false when the value does not fit.
// An option and its value, in command-line order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool ApplyValue(std::string_view option, std::string_view value, SimulatorOptions& options,
                bool& modelGiven) {
    constexpr unsigned kOneHour = 3'600'000; // ms, a generous upper bound for any delay
    DeviceSettings& device = options.device;
    if (option == "--model") {
        const std::optional<DeviceType> model = TypeFromCommandLineName(value);
        // An unknown name leaves the model as it was and clears modelGiven; the false result then
        // ends parsing.
        modelGiven = model.has_value();
        device.model = model.value_or(device.model);
        return modelGiven;
    }
    if (option == "--firmware") {
        device.firmware = ParseFirmware(value);
        return device.firmware.has_value();
    }
    if (option == "--fault") {
        const std::optional<InjectedFault> fault = ParseInjectedFault(value);
        options.fault = fault.value_or(InjectedFault::None);
        return fault.has_value();
    }
    if (option == "--link") {
        options.linkPath = value;
        // An empty path is refused because an empty linkPath means that no link is made.
        return !value.empty();
    }
    struct NumberOption {
        std::string_view name;
        unsigned low;
        unsigned high;
    };
    // The bounds here keep the conversions below valid: 247 fits the one-byte address, and a port
    // of at least 1 can be reduced by one. A new entry also needs its own branch, since the final
    // else takes any other name as the silence option.
    static constexpr NumberOption kNumberOptions[] = {
        {"--slave", 1, 247},
        {"--port", 1, 3},
        {"--latency-ms", 0, kOneHour},
        {"--chunks", 1, 256},
        {"--chunk-pause-ms", 0, kOneHour},
        {"--silence-ms", 0, kOneHour},
    };
    for (const NumberOption& entry : kNumberOptions) {
        if (entry.name != option) {
            continue;
        }
        const std::optional<unsigned> number = ParseNumber(value, entry.low, entry.high);
        if (!number) {
            return false;
        }
        const std::chrono::milliseconds ms(*number);
        if (option == "--slave") {
            device.slaveAddress = static_cast<std::uint8_t>(*number);
        } else if (option == "--port") {
            // Ports count from 1 on the command line and from 0 in the settings, so 3 becomes
            // index 2.
            device.connectedPort = *number - 1;
        } else if (option == "--latency-ms") {
            options.shaping.latency = ms;
        } else if (option == "--chunks") {
            options.shaping.pieces = *number;
        } else if (option == "--chunk-pause-ms") {
            options.shaping.piecePause = ms;
        } else {
            // One option sets both silent periods, after a restart and after a factory reset.
            device.restartSilence = ms;
            device.resetSilence = ms;
        }
        return true;
    }
    // An unknown option ends up here and is reported with the same message as a bad value.
    return false;
}

} // namespace

std::optional<SimulatorOptions> ParseDevsimArguments(std::span<const std::string_view> arguments,
                                                     std::string& error) {
    SimulatorOptions options;
    options.frameRecordLimit = 0;
    bool modelGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option == "--config-mode") {
            options.device.startInConfigMode = true;
            continue;
        }
        if (option == "--strict-config-mode") {
            options.device.strictConfigMode = true;
            continue;
        }
        if (!option.starts_with("--")) {
            error = "unexpected argument: " + std::string(option);
            return std::nullopt;
        }
        if (i + 1 == arguments.size()) {
            error = "missing value for " + std::string(option);
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: in "--slave --port", the text
        // "--port" becomes the slave address and is rejected as no number.
        const std::string_view value = arguments[++i];
        if (!ApplyValue(option, value, options, modelGiven)) {
            error = "bad option or value: " + std::string(option) + " " + std::string(value);
            return std::nullopt;
        }
    }
    // DeviceSettings has a default model, so only this flag can tell that none was asked for.
    if (!modelGiven) {
        error = "--model is required";
        return std::nullopt;
    }
    return options;
}

} // namespace kelsun
