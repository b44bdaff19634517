/*
 * Checks the settings record through its public setters and getters, feeding it raw bytes and
 * reading the fields back. Most settings tested here exist separately per port and are reached
 * through the port number selected last, so selecting another port changes what the same getter
 * returns. Tests of refused input store a good value first, offer a bad one, and then expect the
 * good one to be still there. Two parameterized suites cover contents led by a length byte and
 * texts ended by a zero byte. Each test builds its own record, so no state passes between them.
 */
#include "config/DeviceConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceConfigTest, FreshRecordIsAllZeroOnPortZero) {
    const DeviceConfig config{};
    // The getters below that take no port read the selected one, so this zero also fixes which
    // port the other checks look at.
    EXPECT_EQ(config.GetCOM_NO(), 0);
    EXPECT_EQ(config.GetProduct(), 0);
    EXPECT_EQ(config.GetDevice_ID(), (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(config.GetDevice_IMEI(), (std::array<std::uint8_t, 16>{}));
    EXPECT_EQ(config.GetHumidityLimits(), (std::array<std::uint8_t, 2>{}));
    EXPECT_EQ(config.GetWorkMode(), 0);
    EXPECT_EQ(config.GetNetwork_PORT(), 0);
    EXPECT_EQ(config.GetNetRegPkgContent().Length(), 0);
    EXPECT_EQ(config.GetClient_ID(), GbkText());
    EXPECT_EQ(config.GetPollCommand(), PollCommand{});
    EXPECT_EQ(config.GetJSONTemplate(), JSONTemplate{});
    EXPECT_EQ(config.GetKT310OnlineTH(), KT310OnlineTH{});
}

TEST(DeviceConfigTest, ClearRestoresTheFreshRecordAndCopiesAreIndependent) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetCOM_NO(2));
    config.SetHBPkgPeriod(60);
    ASSERT_TRUE(config.SetPollCommand(5, Bytes{1, 2, 3}));

    DeviceConfig copy = config;
    EXPECT_EQ(copy, config);
    // A copy that shared storage with its source would turn the 60 into 61 in the next check.
    copy.SetHBPkgPeriod(61);
    EXPECT_EQ(config.GetHBPkgPeriod(), 60);

    // The record now has port 2 selected, a period of 60 and one poll entry written, and it is
    // compared as a whole with a fresh one.
    config.Clear();
    EXPECT_EQ(config, DeviceConfig{});
}

TEST(DeviceConfigTest, ComNoSwitchesEveryPerPortFieldWithoutCopying) {
    DeviceConfig config;
    config.SetWorkMode(3);
    config.SetModbus_Slave_Address(17);
    config.SetNetwork_PORT(502);
    // The zero is the terminator a text setter needs; without it the call would be refused.
    ASSERT_TRUE(config.SetClient_ID(Bytes{'a', 0}));
    ASSERT_TRUE(config.SetDeviceJson(0, Bytes{0x05, 0x01}));

    // Port 1 must start blank: selecting it neither carries over nor erases what was just stored
    // on port 0.
    ASSERT_TRUE(config.SetCOM_NO(1));
    EXPECT_EQ(config.GetWorkMode(), 0);
    EXPECT_EQ(config.GetModbus_Slave_Address(), 0);
    EXPECT_EQ(config.GetNetwork_PORT(), 0);
    EXPECT_EQ(config.GetClient_ID(), GbkText());
    EXPECT_EQ(config.GetDeviceJson().GetAddress(0), 0);
    config.SetModbus_Slave_Address(33);

    // With a port argument the getter ignores the selection. Ports 0 to 2 give a value, even an
    // unwritten 0, while port 3 gives nullopt, so a missing port can be told from a zero setting.
    EXPECT_EQ(config.GetModbus_Slave_Address(0), 17);
    EXPECT_EQ(config.GetModbus_Slave_Address(1), 33);
    EXPECT_EQ(config.GetModbus_Slave_Address(2), 0);
    EXPECT_EQ(config.GetModbus_Slave_Address(3), std::nullopt);

    ASSERT_TRUE(config.SetCOM_NO(0));
    EXPECT_EQ(config.GetWorkMode(), 3);
    EXPECT_EQ(config.GetClient_ID(), GbkText("a"));
    EXPECT_EQ(config.GetDeviceJson().GetAddress(0), 0x05);
}

TEST(DeviceConfigTest, ComNoBeyondThePortsIsRefused) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetCOM_NO(2));
    // 3 is the first number past the last port. A refusal has to leave port 2 selected, not fall
    // back to port 0.
    EXPECT_FALSE(config.SetCOM_NO(3));
    EXPECT_FALSE(config.SetCOM_NO(255));
    EXPECT_EQ(config.GetCOM_NO(), 2);
}

TEST(DeviceConfigTest, FixedHeaderFieldsTakeWholeFieldsOnly) {
    DeviceConfig config;
    // Five bytes for a four-byte field are accepted and the surplus 0x99 is dropped. Three bytes
    // are refused outright, with no partial write over the stored id.
    EXPECT_TRUE(config.SetDevice_ID(Bytes{0x12, 0x34, 0x56, 0x78, 0x99}));
    EXPECT_EQ(config.GetDevice_ID(), (std::array<std::uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_FALSE(config.SetDevice_ID(Bytes{1, 2, 3}));
    EXPECT_EQ(config.GetDevice_ID(), (std::array<std::uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));

    EXPECT_FALSE(config.SetNetwork_IP(Bytes{192, 168}));
    EXPECT_TRUE(config.SetNetwork_IP(Bytes{192, 168, 1, 7}));
    EXPECT_EQ(config.GetNetwork_IP(), (std::array<std::uint8_t, 4>{192, 168, 1, 7}));
}

// The first byte of buffer is the claimed length and the rest is content; expectedContent is what
// should remain after both cuts.
struct CountedCase {
    const char* name;
    Bytes buffer;
    Bytes expectedContent;

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of
    // dumping the bytes.
    friend void PrintTo(const CountedCase& c, std::ostream* os) { *os << c.name; }
};

class CountedFieldTest : public testing::TestWithParam<CountedCase> {};

TEST_P(CountedFieldTest, StoresLengthAndContentCutToCapacityAndBuffer) {
    const CountedCase& c = GetParam();
    DeviceConfig config;
    // Three old bytes are stored first, so a new length or content that failed to replace them
    // would show up below.
    ASSERT_TRUE(config.SetHBPkgContent(Bytes{3, 9, 9, 9}));
    ASSERT_TRUE(config.SetHBPkgContent(c.buffer));

    const CountedBytes stored = config.GetHBPkgContent();
    EXPECT_EQ(stored.Length(), c.expectedContent.size());
    std::array<std::uint8_t, CountedBytes::kCapacity> content{};
    // Only the copied bytes are compared, because the array is larger than most contents and its
    // tail stays zero.
    const std::size_t copied = stored.CopyContent(content);
    EXPECT_EQ(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(copied)),
              c.expectedContent);
}

// Values count up from first and wrap modulo 256, so Filled(40, 1) holds 1 to 40 and index 27
// holds 28. A distinct value per position exposes shifted copies.
Bytes Filled(std::size_t count, std::uint8_t first) {
    Bytes bytes(count);
    for (std::size_t k = 0; k < count; ++k) {
        bytes[k] = static_cast<std::uint8_t>(first + k);
    }
    return bytes;
}

// The length is passed apart from the content so that a case can make the two disagree.
Bytes Counted(std::uint8_t length, const Bytes& content) {
    Bytes buffer{length};
    buffer.insert(buffer.end(), content.begin(), content.end());
    return buffer;
}

// The smallest of claimed length, capacity and bytes present wins: 200 claimed and present gives
// 128, while 30 claimed with two bytes present gives 2.
INSTANTIATE_TEST_SUITE_P(
    Buffers, CountedFieldTest,
    testing::Values(CountedCase{"zero_length_becomes_empty", Bytes{0, 7, 7}, Bytes{}},
                    CountedCase{"exact", Bytes{3, 0xAA, 0xBB, 0xCC, 0xDD}, Bytes{0xAA, 0xBB, 0xCC}},
                    CountedCase{"cut_to_capacity", Counted(200, Filled(200, 0)), Filled(128, 0)},
                    CountedCase{"cut_to_the_bytes_present", Bytes{30, 1, 2}, Bytes{1, 2}}),
    [](const testing::TestParamInfo<CountedCase>& info) { return info.param.name; });

// A length byte of zero is a valid empty content, but a buffer without any length byte is refused
// and the stored length stays 1.
TEST(DeviceConfigTest, CountedFieldWithoutLengthByteIsRefused) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetNetRegPkgContent(Bytes{1, 0x42}));
    EXPECT_FALSE(config.SetNetRegPkgContent(Bytes{}));
    EXPECT_EQ(config.GetNetRegPkgContent().Length(), 1);
}

struct TextCase {
    const char* name;
    Bytes bytes;
    bool accepted;
    std::string expected;

    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextFieldTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextFieldTest, NeedsATerminatorWithinTheCountedBytes) {
    const TextCase& c = GetParam();
    DeviceConfig config;
    // Starting from "old" separates a refusal, which keeps it, from an accepted empty text, which
    // replaces it.
    ASSERT_TRUE(config.SetPublish_Topic(Bytes{'o', 'l', 'd', 0}));
    EXPECT_EQ(config.SetPublish_Topic(c.bytes), c.accepted);
    EXPECT_EQ(config.GetPublish_Topic(), GbkText(c.expected));
}

// Writes the zero at index length, so length must be below total or the write would pass the end
// of the vector.
Bytes TextOf(std::size_t length, std::size_t total) {
    Bytes bytes(total, 'x');
    bytes[length] = 0;
    return bytes;
}

// The slot limit lies between the two long cases: a zero at index 128 ends a text of 128 bytes and
// is accepted, one at index 129 is refused. For 257 bytes the count is 257 - 256 = 1, so a zero at
// index 10 goes unseen and one at index 0 is found.
INSTANTIATE_TEST_SUITE_P(
    Replies, TextFieldTest,
    testing::Values(
        TextCase{"terminator_within_n", Bytes{0x61, 0x62, 0x63, 0x00, 0x78}, true, "abc"},
        TextCase{"terminator_beyond_n", Bytes{0x61, 0x62, 0x63}, false, "old"},
        TextCase{"empty_text", Bytes{0}, true, ""}, TextCase{"no_bytes", Bytes{}, false, "old"},
        TextCase{"longest_text_that_fits", TextOf(128, 130), true, std::string(128, 'x')},
        // A terminator inside n but past the slot would overrun it: refused.
        TextCase{"text_longer_than_the_slot", TextOf(129, 130), false, "old"},
        // n counts modulo 256: with 257 bytes only the first one is searched.
        TextCase{"n_taken_modulo_256", TextOf(10, 257), false, "old"},
        TextCase{"n_modulo_256_still_finds_early_zero", TextOf(0, 257), true, ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(DeviceConfigTest, ShorterTextLeavesNoTraceOfTheLongerOne) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetPassword(Bytes{'s', 'e', 'c', 'r', 'e', 't', 0}));
    // If the letters were written without their terminator, the rest of the old value would show
    // through as "abcret".
    ASSERT_TRUE(config.SetPassword(Bytes{'a', 'b', 0, 0}));
    EXPECT_EQ(config.GetPassword(), GbkText("ab"));
}

TEST(DeviceConfigTest, EntrySettersActOnTheCurrentPortOnly) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetCOM_NO(1));
    // Forty bytes exceed both the 28-byte poll entry and the 24-byte template entry, so both
    // setters have to cut the reply.
    const Bytes reply = Filled(40, 1);
    ASSERT_TRUE(config.SetPollCommand(2, reply));
    ASSERT_TRUE(config.SetJSONTemplate(7, reply));
    // Index 6 is the first past the poll entries and 8 the first past the device entries; 255
    // tries a template index far out of range.
    EXPECT_FALSE(config.SetPollCommand(6, reply));
    EXPECT_FALSE(config.SetDeviceJson(8, reply));
    EXPECT_FALSE(config.SetJSONTemplate(255, reply));

    const PollCommand polls = config.GetPollCommand();
    // Entries 1 and 3 must stay zero: the 12 surplus bytes of the reply may not spill into the
    // neighbour.
    EXPECT_EQ(polls.GetEntry(1), PollCommand::Entry{});
    EXPECT_EQ(polls.GetEntry(2)[27], 28);
    EXPECT_EQ(polls.GetEntry(3), PollCommand::Entry{});
    EXPECT_EQ(config.GetJSONTemplate().GetEntry(7)[23], 24);

    ASSERT_TRUE(config.SetCOM_NO(0));
    EXPECT_EQ(config.GetPollCommand(), PollCommand{});
    EXPECT_EQ(config.GetJSONTemplate(), JSONTemplate{});
}

TEST(DeviceConfigTest, KT310FormatGoesToTheCurrentPort) {
    DeviceConfig config;
    ASSERT_TRUE(config.SetCOM_NO(2));
    // The first two bytes are the period, high byte first: 0x0078 is 120.
    EXPECT_TRUE(config.SetKT310Head(Bytes{0x00, 0x78, 0x05, 0x00, 0x11, 0x01}));
    EXPECT_TRUE(config.SetKeyName(3, Bytes(10, 'h')));
    EXPECT_EQ(config.GetKT310OnlineTH().GetCollectPeriod(), 120);
    EXPECT_EQ(config.GetKT310OnlineTH().GetKeyName(3)[9], 'h');

    ASSERT_TRUE(config.SetCOM_NO(0));
    EXPECT_EQ(config.GetKT310OnlineTH(), KT310OnlineTH{});
}

} // namespace
} // namespace kelsun
