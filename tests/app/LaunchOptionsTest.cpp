#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

TEST(LaunchOptionsTest, ReadsDemoModelAndRepeatedPorts) {
    const auto none = ParseLaunchOptions({});
    ASSERT_TRUE(none.options);
    EXPECT_FALSE(none.options->demo);

    const auto demo = ParseLaunchOptions({"--demo", "--port", "/dev/ttyUSB0", "--port", "/tmp/p"});
    ASSERT_TRUE(demo.options);
    EXPECT_TRUE(demo.options->demo);
    EXPECT_EQ(demo.options->demoModel, "");
    EXPECT_EQ(demo.options->extraPorts, (std::vector<std::string>{"/dev/ttyUSB0", "/tmp/p"}));

    const auto model = ParseLaunchOptions({"--demo", "kt310c"});
    ASSERT_TRUE(model.options);
    EXPECT_EQ(model.options->demoModel, "kt310c");
}

TEST(LaunchOptionsTest, RefusesWhatItDoesNotUnderstand) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--port"},
                                                      {"--port", "--demo"},
                                                      {"--port", ""},
                                                      {"--verbose"},
                                                      {"kt310c"},
                                                      {"--demo", "a", "b"}}) {
        const auto result = ParseLaunchOptions(arguments);
        EXPECT_FALSE(result.options) << arguments.size();
        EXPECT_FALSE(result.error.empty());
    }
}

} // namespace
} // namespace kelsun
