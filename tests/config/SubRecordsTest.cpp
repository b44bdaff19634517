/*
 * Checks the four records that make up a device's list and format settings, each on its own
 * without a port. Raw register bytes go in through a setter, and the getters decode single fields
 * from them, so the tests fix the byte layout as well as the limits. The first three records take
 * replies of another length, cutting long ones and letting short ones overwrite only the start.
 * The KT310 record instead demands the exact size for its head and its named entries. An index out
 * of range is refused on writing and reads as zero.
 */
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace kelsun {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PollCommandTest, EntryFieldsReadFromTheRegisterBytes) {
    PollCommand polls;
    // period 300 s, 4 readings, 5 minutes, JSON + downstream 3 + time stamp + firmware,
    // templates 0x03, command 01 03 00 00 00 02 C4 0B
    const Bytes entry{0x01, 0x2C, 0x04, 0x85, 0x5D, 0x03, 0x08, 0x01,
                      0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    // The 15 bytes are shorter than an entry, which is allowed; the command starts at byte 7 and
    // its length stands in byte 6.
    ASSERT_TRUE(polls.SetEntry(4, entry));

    EXPECT_EQ(polls.GetSendPeriod(4), 300);
    EXPECT_EQ(polls.GetReportCount(4), 4);
    EXPECT_EQ(polls.GetTimingDelay(4), 0x85);
    // The format byte 0x5D splits into 0x0D, returned here, and 0x50, which leaves time stamp and
    // firmware set and device id clear.
    EXPECT_EQ(polls.GetFormatFlags(4), 0x0D);
    EXPECT_TRUE(polls.GetTimeStampFlag(4));
    EXPECT_FALSE(polls.GetDeviceIdFlag(4));
    EXPECT_TRUE(polls.GetFirmwareVersionFlag(4));
    EXPECT_EQ(polls.GetTemplateSelection(4), 0x03);
    EXPECT_EQ(polls.GetCommandLength(4), 8);
    std::array<std::uint8_t, PollCommand::kMaxCommandLength> command{};
    ASSERT_EQ(polls.CopyCommand(4, command), 8U);
    EXPECT_EQ(Bytes(command.begin(), command.begin() + 8), Bytes(entry.begin() + 7, entry.end()));
}

TEST(PollCommandTest, CommandCopyNeverPassesTheEntryOrTheOutput) {
    PollCommand polls;
    Bytes entry(28, 0xEE);
    // The length byte comes from the device, so the copy must limit it by the entry and by the
    // output.
    entry[6] = 200; // a corrupt length byte
    ASSERT_TRUE(polls.SetEntry(0, entry));
    std::array<std::uint8_t, 32> command{};
    EXPECT_EQ(polls.CopyCommand(0, command), PollCommand::kMaxCommandLength);
    // A 28-byte entry has 21 bytes left after the 7 in front of the command. Index 21 still being
    // 0 shows that the copy stopped at the entry's end.
    EXPECT_EQ(command[21], 0);
    std::array<std::uint8_t, 3> small{};
    EXPECT_EQ(polls.CopyCommand(0, small), 3U);
}

// Of the 40 bytes the first 28 fill entry 2; the other 12 must not run into entry 3.
TEST(PollCommandTest, LongReplyChangesOnlyItsOwnEntry) {
    PollCommand polls;
    const Bytes reply(40, 0x5A);
    ASSERT_TRUE(polls.SetEntry(2, reply));
    EXPECT_EQ(polls.GetEntry(1), PollCommand::Entry{});
    EXPECT_EQ(polls.GetEntry(3), PollCommand::Entry{});
    PollCommand::Entry full{};
    full.fill(0x5A);
    EXPECT_EQ(polls.GetEntry(2), full);
}

TEST(PollCommandTest, ShortReplyOverwritesOnlyTheStartOfTheEntry) {
    PollCommand polls;
    ASSERT_TRUE(polls.SetEntry(0, Bytes(28, 0x11)));
    // Only bytes 0 and 1 are replaced. The period becomes 0x2222 while the count in byte 2 keeps
    // 0x11, so a short reply leaves a mix of new and old.
    ASSERT_TRUE(polls.SetEntry(0, Bytes{0x22, 0x22}));
    EXPECT_EQ(polls.GetSendPeriod(0), 0x2222);
    EXPECT_EQ(polls.GetReportCount(0), 0x11);
}

TEST(PollCommandTest, IndexBeyondTheEntriesIsRefusedAndReadsAsZero) {
    PollCommand polls;
    // The last entry is filled with 0xFF, so a bad index that was clamped to it would read as
    // nonzero.
    ASSERT_TRUE(polls.SetEntry(5, Bytes(28, 0xFF)));
    const PollCommand before = polls;
    EXPECT_FALSE(polls.SetEntry(6, Bytes(28, 0x77)));
    EXPECT_EQ(polls, before);
    EXPECT_EQ(polls.GetEntry(6), PollCommand::Entry{});
    EXPECT_EQ(polls.GetSendPeriod(200), 0);
}

TEST(DeviceJsonTest, TemplateMaskAndAddress) {
    DeviceJson devices;
    ASSERT_TRUE(devices.SetEntry(7, Bytes{0x2A, 0x05}));
    EXPECT_EQ(devices.GetAddress(7), 0x2A);
    const std::uint8_t mask = devices.GetTemplateSelection(7);
    // 0x05: templates 1 and 3
    EXPECT_TRUE(mask & (1U << 0));
    EXPECT_FALSE(mask & (1U << 1));
    EXPECT_TRUE(mask & (1U << 2));
    // Entries run from 0 to 7, so 8 is the first index refused.
    EXPECT_FALSE(devices.SetEntry(8, Bytes{1, 1}));
    EXPECT_EQ(devices.GetAddress(8), 0);
}

TEST(JSONTemplateTest, EntryFieldsReadFromTheRegisterBytes) {
    JSONTemplate templates;
    // Byte 0 is the key length, bytes 1 to 10 the key padded with zeros, and the register address
    // starts at byte 11. Two-byte values have the high byte first.
    const Bytes entry{0x04, 't',  'e',  'm',  'p',  0,    0,    0,    0,    0,    0,    0x12,
                      0x34, 0x86, 0x02, 0x40, 0x7D, 0xA0, 0x05, 0x00, 0x07, 0x21, 0x63, 0x00};
    ASSERT_EQ(entry.size(), JSONTemplate::kEntrySize);
    ASSERT_TRUE(templates.SetEntry(3, entry));

    EXPECT_EQ(templates.GetKeyLength(3), 4);
    std::array<std::uint8_t, JSONTemplate::kMaxKeyLength> key{};
    ASSERT_EQ(templates.CopyKey(3, key), 4U);
    EXPECT_EQ(std::string(key.begin(), key.begin() + 4), "temp");
    EXPECT_EQ(templates.GetRegisterAddress(3), 0x1234);
    // One byte holds two fields: 0x86 & 0x3F is 6 and 0x86 >> 6 is 2.
    EXPECT_EQ(templates.GetDataType(3), 6);      // float32
    EXPECT_EQ(templates.GetDecimalPlaces(3), 2); // 0x86 >> 6
    EXPECT_EQ(templates.GetDataOrder(3), 2);
    EXPECT_EQ(templates.GetA(3), 0x407D);
    EXPECT_EQ(templates.GetB(3), 0xA005);
    EXPECT_EQ(templates.GetTL(3), 0x0007);
    EXPECT_EQ(templates.GetTH(3), 0x2163);
}

TEST(JSONTemplateTest, KeyCopyIsCutToTheKeyField) {
    JSONTemplate templates;
    Bytes entry(24, 'k');
    // A claimed length of 255 must be cut to the 10 bytes of the key field, or the copy would run
    // on into the register address.
    entry[0] = 0xFF;
    ASSERT_TRUE(templates.SetEntry(0, entry));
    std::array<std::uint8_t, 64> key{};
    EXPECT_EQ(templates.CopyKey(0, key), JSONTemplate::kMaxKeyLength);
    EXPECT_EQ(key[10], 0);
}

TEST(KT310OnlineTHTest, HeadImageSplitsIntoTheFields) {
    KT310OnlineTH format;
    ASSERT_TRUE(format.SetHead(Bytes{0x00, 0x78, 0x05, 0x00, 0x11, 0x01}));
    EXPECT_EQ(format.GetCollectPeriod(), 120);
    EXPECT_EQ(format.GetReportFrequency(), 5);
    // Format byte 0x11 carries the data format 1 in its low half and the time stamp flag as 0x10;
    // the last byte, 0x01, sets the IMEI flag.
    EXPECT_EQ(format.GetDataFormat(), 1); // JSON
    EXPECT_TRUE(format.GetTimeStampFlag());
    EXPECT_FALSE(format.GetDeviceIdFlag());
    EXPECT_FALSE(format.GetFirmwareVersionFlag());
    EXPECT_TRUE(format.GetImeiFlag());
    EXPECT_FALSE(format.GetImsiFlag());
}

TEST(KT310OnlineTHTest, HeadIsAcceptedOnlyWithSixBytesAndReservedByteIsNotTaken) {
    KT310OnlineTH format;
    ASSERT_TRUE(format.SetHead(Bytes{0x01, 0x2C, 0x03, 0x99, 0x70, 0x02}));
    // The 0x99 in the fourth byte reads back as 0x00, so a head does not always return the bytes
    // it was given.
    EXPECT_EQ(format.GetHead(), (KT310OnlineTH::Head{0x01, 0x2C, 0x03, 0x00, 0x70, 0x02}));
    EXPECT_FALSE(format.SetHead(Bytes{0x00, 0x78, 0x05, 0x00, 0x11}));
    EXPECT_FALSE(format.SetHead(Bytes{0x00, 0x78, 0x05, 0x00, 0x11, 0x01, 0x00}));
    // 0x012C is 300, still the first head's period; taking either refused head would have made it
    // 120.
    EXPECT_EQ(format.GetCollectPeriod(), 300);
}

// The fields must land in the same bytes that SetHead fills, with the fourth byte left at zero.
TEST(KT310OnlineTHTest, SingleFieldSettersBuildTheHeadImage) {
    KT310OnlineTH format;
    format.SetCollectPeriod(0x1234);
    format.SetReportFrequency(9);
    format.SetReportFormat(0x70);
    format.SetReportExtras(0x03);
    EXPECT_EQ(format.GetHead(), (KT310OnlineTH::Head{0x12, 0x34, 0x09, 0x00, 0x70, 0x03}));
}

struct NamedEntryCase {
    const char* name;
    // A member pointer lets one test body drive three setters that share this signature.
    bool (KT310OnlineTH::*set)(std::uint8_t, std::span<const std::uint8_t>);
    std::size_t size;
    std::uint8_t count;

    friend void PrintTo(const NamedEntryCase& c, std::ostream* os) { *os << c.name; }
};

class KT310EntryTest : public testing::TestWithParam<NamedEntryCase> {};

// Picks the getter by entry size, which works only while the three sizes differ. The index may be
// out of range, as the last check of the test needs.
std::uint8_t FirstByteOf(const KT310OnlineTH& format, const NamedEntryCase& c, std::uint8_t i) {
    if (c.size == KT310OnlineTH::kAttributeNameSize) {
        return format.GetAttributeName(i)[0];
    }
    if (c.size == KT310OnlineTH::kKeyNameSize) {
        return format.GetKeyName(i)[0];
    }
    return format.GetAttributeValue(i)[0];
}

TEST_P(KT310EntryTest, AcceptedOnlyWithExactSizeAndIndexInRange) {
    const NamedEntryCase& c = GetParam();
    KT310OnlineTH format;
    // The highest valid index is used so that the next one, count itself, tests the exact edge.
    const std::uint8_t last = static_cast<std::uint8_t>(c.count - 1);
    ASSERT_TRUE((format.*c.set)(last, Bytes(c.size, 'A')));
    EXPECT_EQ(FirstByteOf(format, c, last), 'A');

    // The refused calls offer 'B' over a stored 'A', so even a partial write would break the
    // comparison with this copy.
    const KT310OnlineTH before = format;
    EXPECT_FALSE((format.*c.set)(last, Bytes(c.size - 1, 'B'))) << "one byte short";
    EXPECT_FALSE((format.*c.set)(last, Bytes(c.size + 1, 'B'))) << "one byte long";
    EXPECT_FALSE((format.*c.set)(c.count, Bytes(c.size, 'B'))) << "index past the entries";
    EXPECT_EQ(format, before);
    EXPECT_EQ(FirstByteOf(format, c, c.count), 0);
}

// Sizes and counts are written as plain numbers, so a changed limit in the record makes these
// cases fail instead of following along.
INSTANTIATE_TEST_SUITE_P(
    Entries, KT310EntryTest,
    testing::Values(NamedEntryCase{"attribute_name", &KT310OnlineTH::SetAttributeName, 20, 5},
                    NamedEntryCase{"key_name", &KT310OnlineTH::SetKeyName, 10, 4},
                    NamedEntryCase{"attribute_value", &KT310OnlineTH::SetAttributeValue, 32, 5}),
    [](const testing::TestParamInfo<NamedEntryCase>& info) { return info.param.name; });

} // namespace
} // namespace kelsun
