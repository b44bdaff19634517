/*
 * Spoils known Modbus replies with injected faults and compares the result with bytes built by
 * hand. A table of faults runs over one shared reply, which is constant so that no case sees the
 * damage of another. Further tests pin the address and length limits and the parsing of fault
 * names.
 */
#include "sim/InjectedFault.h"

#include "SimFrames.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using sim_test::Bytes;
using sim_test::Frame;

// The reply of a KT320 to the identification request.
const Bytes Reply = Frame({0xFF, 0x04, 0x02, 0xC2, 0x1E});

struct FaultCase {
    InjectedFault fault;
    Bytes expected;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(InjectedFaultTest, EachFaultSpoilsTheReplyInItsOwnWay) {
    const Bytes noise(std::begin(NoiseBytes), std::end(NoiseBytes));
    Bytes badCrc = Reply;
    // Inverting the last byte always changes it, so the CRC cannot match while the length and the
    // other bytes stay as they were.
    badCrc.back() = static_cast<std::uint8_t>(~badCrc.back());
    const FaultCase cases[] = {
        {InjectedFault::None, Reply},
        {InjectedFault::Silent, {}},
        {InjectedFault::Exception, Frame({0xFF, 0x84, 0x04})},
        {InjectedFault::BadCrc, badCrc},
        {InjectedFault::Truncated, Bytes(Reply.begin(), Reply.end() - 3)},
        {InjectedFault::Noise, Concat({noise, Reply, noise})},
        {InjectedFault::NoiseBefore, Concat({noise, Reply})},
        {InjectedFault::NoiseAfter, Concat({Reply, noise})},
        {InjectedFault::WrongAddress, Frame({0xFE, 0x04, 0x02, 0xC2, 0x1E})},
    };
    for (const FaultCase& c : cases) {
        // Comparing hex text makes a failure show readable frames.
        EXPECT_EQ(sim_test::Hex(ApplyInjectedFault(Reply, c.fault)), sim_test::Hex(c.expected))
            << "fault " << static_cast<int>(c.fault);
    }
}

TEST(InjectedFaultTest, WrongAddressNeverHitsTheAddressAsked) {
    const Bytes reply = Frame({0x01, 0x06, 0x10, 0x02, 0x02, 0x00});
    const Bytes spoiled = ApplyInjectedFault(reply, InjectedFault::WrongAddress);
    // Only a difference from address 1 is asked for, whatever the new address is; the CRC must fit
    // it, so that the address alone is wrong.
    EXPECT_NE(spoiled[0], 0x01);
    EXPECT_TRUE(EndsWithValidCrc16(spoiled));
}

TEST(InjectedFaultTest, TruncationKeepsAtLeastOneByte) {
    // The frame is 2 bytes plus 2 of CRC; cutting 3 leaves just the address.
    EXPECT_EQ(ApplyInjectedFault(Frame({0x01, 0x83}), InjectedFault::Truncated), Bytes{0x01});
}

TEST(InjectedFaultTest, ParsesTheCommandLineNames) {
    EXPECT_EQ(ParseInjectedFault("silent"), InjectedFault::Silent);
    EXPECT_EQ(ParseInjectedFault("badcrc"), InjectedFault::BadCrc);
    EXPECT_EQ(ParseInjectedFault("noise"), InjectedFault::Noise);
    EXPECT_EQ(ParseInjectedFault("wrong-address"), InjectedFault::WrongAddress);
    // Names are matched with their case, so a capital S is no fault name.
    EXPECT_EQ(ParseInjectedFault("Silent"), std::nullopt);
    EXPECT_EQ(ParseInjectedFault(""), std::nullopt);
}

} // namespace
} // namespace kelsun
