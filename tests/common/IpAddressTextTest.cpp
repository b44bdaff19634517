/*
 * Runs one table of texts through the strict address reader and compares optionals, so a refusal
 * and a wrong octet both fail the same check.
 */
#include "common/IpAddressText.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kelsun {
namespace {

using Octets = std::array<std::uint8_t, 4>;

TEST(IpAddressOctets, TakesExactlyFourDottedOctetsAndNothingElse) {
    // Leading zeros are allowed and read as decimal, so "08" is 8, but "0001" is refused although
    // its value would fit. Blanks, empty octets and trailing text void the whole address.
    const std::pair<std::string_view, std::optional<Octets>> cases[] = {
        {"192.168.1.20", Octets{192, 168, 1, 20}},
        {"0.0.0.0", Octets{0, 0, 0, 0}},
        {"255.255.255.255", Octets{255, 255, 255, 255}},
        {"08.1.2.3", Octets{8, 1, 2, 3}},
        {"10.0.0.1:80", std::nullopt}, // read leniently: 10.0.0.180
        {"10.0.0", std::nullopt},      // a missing octet
        {"300.1.1.1", std::nullopt},   // an octet above 255
        {"256.0.0.1", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"10..7.1", std::nullopt},
        {"1.2.3.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, octets] : cases) {
        EXPECT_EQ(IpAddressOctets(text), octets) << text;
    }
}

} // namespace
} // namespace kelsun
