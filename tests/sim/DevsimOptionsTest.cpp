/*
 * Turns command lines into SimulatorOptions and checks the values set, the defaults and the
 * refusals. The tests go through Parse, which supplies the error string when a test has no use for
 * it. A refused line gives no options and a message that is not empty.
 */
#include "sim/DevsimOptions.h"

#include <gtest/gtest.h>
#include <vector>

namespace kelsun {
namespace {

using namespace std::chrono_literals;

std::optional<SimulatorOptions> Parse(std::vector<std::string_view> arguments,
                                      std::string* error = nullptr) {
    std::string message;
    std::optional<SimulatorOptions> options = ParseDevsimArguments(arguments, message);
    if (error != nullptr) {
        *error = message;
    }
    return options;
}

TEST(DevsimOptionsTest, TakesEveryOption) {
    // Options take the next argument as their value, except the flags --config-mode and
    // --strict-config-mode, which stand alone.
    const std::optional<SimulatorOptions> options =
        Parse({"--model",          "kt310c",
               "--firmware",       "old",
               "--slave",          "17",
               "--port",           "3",
               "--latency-ms",     "40",
               "--chunks",         "3",
               "--chunk-pause-ms", "30",
               "--silence-ms",     "200",
               "--fault",          "badcrc",
               "--config-mode",    "--strict-config-mode",
               "--link",           "/tmp/ttyKelsun"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->device.model, DeviceType::Kt310C);
    EXPECT_EQ(options->device.firmware, Kt310cOldFirmware);
    EXPECT_EQ(options->device.slaveAddress, 17);
    // Ports are counted from 1 on the command line and from 0 in the settings, so 3 becomes 2.
    EXPECT_EQ(options->device.connectedPort, 2U);
    EXPECT_EQ(options->shaping.latency, 40ms);
    EXPECT_EQ(options->shaping.pieces, 3U);
    EXPECT_EQ(options->shaping.piecePause, 30ms);
    // One --silence-ms value sets both silences.
    EXPECT_EQ(options->device.restartSilence, 200ms);
    EXPECT_EQ(options->device.resetSilence, 200ms);
    EXPECT_EQ(options->fault, InjectedFault::BadCrc);
    EXPECT_TRUE(options->device.startInConfigMode);
    EXPECT_TRUE(options->device.strictConfigMode);
    EXPECT_EQ(options->linkPath, "/tmp/ttyKelsun");
}

TEST(DevsimOptionsTest, DefaultsNeedOnlyTheModel) {
    const std::optional<SimulatorOptions> options = Parse({"--model", "rw"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->device.model, DeviceType::Rw);
    EXPECT_EQ(options->device.firmware, std::nullopt);
    EXPECT_EQ(options->device.slaveAddress, 1);
    EXPECT_EQ(options->fault, InjectedFault::None);
    EXPECT_FALSE(options->device.startInConfigMode);
    EXPECT_FALSE(options->device.strictConfigMode); // every register in any mode
    EXPECT_EQ(options->frameRecordLimit, 0U);       // the program keeps no record of frames
    // A plain number is taken as the firmware itself, beside the word old used above.
    EXPECT_EQ(Parse({"--model", "kt320", "--firmware", "7"})->device.firmware, 7);
}

TEST(DevsimOptionsTest, RefusesWhatItCannotUse) {
    // Slave addresses run from 1 to 247, so 0 and 248 sit just outside; 256 is one more than a
    // byte holds. A number with trailing text such as 1x is refused whole, not read as 1. An
    // option without its value, an unknown option and a stray word are refused too.
    const std::vector<std::vector<std::string_view>> refused = {
        {},
        {"--firmware", "23"},
        {"--model", "kt999"},
        {"--model"},
        {"--model", "kt320", "--slave", "0"},
        {"--model", "kt320", "--slave", "248"},
        {"--model", "kt320", "--slave", "1x"},
        {"--model", "kt320", "--slave", "-1"},
        {"--model", "kt320", "--port", "4"},
        {"--model", "kt320", "--firmware", "256"},
        {"--model", "kt320", "--chunks", "0"},
        {"--model", "kt320", "--fault", "loud"},
        {"--model", "kt320", "--baud", "9600"},
        {"--model", "kt320", "extra"},
        {"--model", "kt320", "--link", ""},
    };
    for (const auto& arguments : refused) {
        std::string error;
        // The arguments are printed on failure, since the loop would otherwise not show which line
        // was accepted.
        EXPECT_FALSE(Parse(arguments, &error).has_value()) << testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace kelsun
