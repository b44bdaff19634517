// --help and --version, which every program answers before it looks at anything else.
#include "common/InfoOption.h"
#include "common/Version.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelsun {
namespace {

// Arguments are searched from the left and the first exact spelling decides, so "--version" before
// "--help" gives Version. Unknown arguments do not end the search, and near misses such as "-help"
// do not count.
TEST(InfoOptionTest, FindsTheFirstHelpOrVersionAnywhere) {
    struct Case {
        std::vector<std::string_view> arguments;
        InfoOption expected;
    };
    for (const Case& c : {
             Case{{}, InfoOption::None},
             Case{{"--port", "/dev/ttyUSB0", "--demo"}, InfoOption::None},
             Case{{"-help"}, InfoOption::None},
             Case{{"--versions"}, InfoOption::None},
             Case{{"-h"}, InfoOption::Help},
             Case{{"--demo", "kt320", "--help"}, InfoOption::Help},
             Case{{"--bogus", "--version"}, InfoOption::Version},
             Case{{"--version", "--help"}, InfoOption::Version},
             Case{{"--help", "--version"}, InfoOption::Help},
         }) {
        // The last argument labels a failure. The check for an empty list is needed because back()
        // on an empty vector is undefined.
        EXPECT_EQ(FindInfoOption(c.arguments), c.expected)
            << (c.arguments.empty() ? "" : c.arguments.back());
    }
}

TEST(InfoOptionTest, PrintsTheUsageOrTheOneVersionOfTheProject) {
    const std::vector<std::string_view> help{"-h"};
    // The usage text comes back unchanged, with no line break added.
    EXPECT_EQ(InfoOptionText(help, {"kelsun", "usage: kelsun\n"}), "usage: kelsun\n");

    const std::vector<std::string_view> version{"--version"};
    const std::optional<std::string> text = InfoOptionText(version, {"kelsun-devsim", "usage"});
    // ASSERT ends the test here, since the next check dereferences the optional.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "kelsun-devsim " + std::string(KelsunVersion()) +
                         "\nLicensed under the Apache License, Version 2.0.\n");
    EXPECT_FALSE(KelsunVersion().empty());

    // With neither option given there is no text at all, which differs from an empty one.
    EXPECT_FALSE(InfoOptionText({}, {"kelsun", "usage"}));
}

} // namespace
} // namespace kelsun
