/*
 * Tests how the texts and list choices of the command page become the bytes sent to the device or
 * kept in a record. BuildCommandImage joins page fields and context into 29 bytes, a 28-byte entry
 * and the command index, and applies the device's rules; ParseCommandText does the hex part.
 * EditedEntry starts from the stored entry and replaces just what differs between the fields as
 * shown and as they are now. Both builders return a fault beside the image, so a test must look at
 * the fault before it uses the bytes.
 */
#include "view/PollCommandImage.h"
#include "GbkTestText.h"
#include "protocol/FrameHex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelsun {
namespace {

// A command page state and the image it gives, byte by byte.
class CommandImageTest : public testing::Test {
protected:
    // A valid page state in which almost every field has its own value, so that a field put in the
    // wrong place shows in the image. The tests change one field at a time from here.
    CommandImageTest() {
        fields.sendPeriod = "60"_gbk;
        fields.reportCount = "3"_gbk;
        fields.timingDelay = "5"_gbk;
        fields.delayUnit = 0;
        fields.reportFormat = 1;
        fields.downstream = 2;
        fields.timeStamp = fields.deviceId = fields.firmwareVersion = true;
        fields.command = "010300000002C40B"_gbk;
        fields.commandIndex = 4;
        context.firmware = 24;
        context.templateSelection = 0x05;
    }

    // Builds anew from the current fields on each call and expects no fault. Tests that want a
    // fault call BuildCommandImage themselves.
    PollCommandImage Image() const {
        const PollCommandBuild build = BuildCommandImage(fields, context);
        EXPECT_EQ(build.fault, PollCommandFault::None);
        return build.image;
    }

    PollCommandFields fields;
    PollCommandContext context;
};

TEST_F(CommandImageTest, LaysOutTheEntryThenTheIndex) {
    // The period is stored high byte first: 60 is 00 3C. Byte 4 packs format 1 in bits 0-1,
    // downstream 2 in bits 2-3 and the three check boxes in bits 4-6: 1 + 8 + 0x70 = 0x79. Byte 5
    // is the template selection, byte 6 the command length, bytes 7-27 the command with zeros
    // behind it, and byte 28 the index.
    const PollCommandImage expected{0x00, 0x3C, 3,    5,    0x79, 0x05, 8, 0x01, 0x03, 0x00,
                                    0x00, 0x00, 0x02, 0xC4, 0x0B, 0,    0, 0,    0,    0,
                                    0,    0,    0,    0,    0,    0,    0, 0,    4};
    EXPECT_EQ(Image(), expected);
}

// Empty and 0 both become 1 on firmware 24, the least count the device is given. On firmware 23
// and on 0 the byte is 0, whatever the text says.
TEST_F(CommandImageTest, ReportCount) {
    const struct {
        const char* text;
        std::uint8_t firmware;
        std::uint8_t stored;
    } cases[] = {{"", 24, 1},   {"0", 24, 1}, {"10", 24, 10},
                 {"+7", 24, 7}, {"9", 23, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        fields.reportCount = GbkText(c.text);
        context.firmware = c.firmware;
        // The firmware is cast to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(Image()[2], c.stored) << c.text << " firmware " << int(c.firmware);
    }
}

TEST_F(CommandImageTest, ReportCountOutOfRangeIsAFaultNotAWrap) {
    // Cut to a byte or to 32 bits, these would look valid: -3 would be 253, 256 would be 0, and
    // 4294967297, which is 2^32 + 1, would be 1. A minus sign alone is a fault too, although an
    // empty text is not.
    for (const char* text : {"-3", "-1", "-", "11", "256", "4294967297"}) {
        fields.reportCount = GbkText(text);
        EXPECT_EQ(BuildCommandImage(fields, context).fault, PollCommandFault::ReportCountOutOfRange)
            << text;
    }
}

// Bit 7 holds the unit and leaves 0-127 for the number, so 5 with unit 1 is 0x80 + 5 = 133. Zero
// and empty become 1. 128 needs an eighth bit, and it gives 1 without touching the unit bit.
TEST_F(CommandImageTest, TimingDelay) {
    const struct {
        const char* text;
        int unit;
        std::uint8_t stored;
    } cases[] = {{"0", 0, 1}, {"", 0, 1}, {"5", 1, 133}, {"127", 0, 127}, {"128", 0, 1}};
    for (const auto& c : cases) {
        fields.timingDelay = GbkText(c.text);
        fields.delayUnit = c.unit;
        EXPECT_EQ(Image()[3], c.stored) << c.text;
    }
}

// A selection of -1 means that no list item matches the stored bits. Writing a default then would
// change an entry the user hasn't touched, so those bits are taken from the stored entry.
TEST_F(CommandImageTest, ListsWithoutSelectionKeepTheStoredBits) {
    context.stored[3] = 0x85; // 5 minutes
    context.stored[4] = 0x0E; // format 2 (no list item), downstream 3
    fields.reportFormat = -1;
    fields.downstream = -1;
    fields.delayUnit = -1;
    // The check boxes have no such "unknown" state and are written as they stand; cleared, they
    // leave only the list bits in byte 4.
    fields.timeStamp = fields.deviceId = fields.firmwareVersion = false;
    EXPECT_EQ(Image()[4], 0x0E);
    EXPECT_EQ(Image()[3], 0x85);
}

// Blanks between the bytes are what the log shows and technicians type; a digit too many or too
// few, or a character that is no hex digit, would shift or invent bytes.
TEST(ParseCommandText, TakesBlanksAndRefusesWhatIsNoWholeHexBytes) {
    // The faults are told apart so that the page can say what is wrong: 17 digits are odd, "G", a
    // comma, the x of "0x" and a Chinese character are not hex, and the long row of AA goes past
    // the 21-byte area.
    const struct {
        const char* text;
        std::vector<std::uint8_t> bytes;
        PollCommandFault fault;
    } cases[] = {
        {"010300000002C40B", test::Bytes("010300000002C40B"), PollCommandFault::None},
        {"01 03 00 00 00 02 C4 0B", test::Bytes("010300000002C40B"), PollCommandFault::None},
        {"0103 0000 0002 c40b", test::Bytes("010300000002C40B"), PollCommandFault::None},
        {" 01\t03 ", test::Bytes("0103"), PollCommandFault::None},
        {"", {}, PollCommandFault::None},
        {"   ", {}, PollCommandFault::None},
        {"0103 0000 0002 C40B0", {}, PollCommandFault::CommandOddDigits},
        {"0103000000020", {}, PollCommandFault::CommandOddDigits},
        {"010G", {}, PollCommandFault::CommandNotHex},
        {"01,03", {}, PollCommandFault::CommandNotHex},
        {"0x0103", {}, PollCommandFault::CommandNotHex},
        {"01 03 \xCE\xC2", {}, PollCommandFault::CommandNotHex},
        {"AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA",
         {},
         PollCommandFault::CommandTooLong}};
    for (const auto& c : cases) {
        const ParsedCommand parsed = ParseCommandText(c.text);
        EXPECT_EQ(parsed.fault, c.fault) << '"' << c.text << '"';
        if (c.fault == PollCommandFault::None) {
            // The bytes lie in a fixed buffer with a separate length, so just the used part is
            // compared. After a fault the buffer has no meaning and is not looked at.
            EXPECT_EQ(std::vector<std::uint8_t>(parsed.bytes.begin(),
                                                parsed.bytes.begin() +
                                                    static_cast<std::ptrdiff_t>(parsed.length)),
                      c.bytes)
                << '"' << c.text << '"';
        }
    }
}

TEST_F(CommandImageTest, CommandWithBlanksGivesItsBytesAndABadOneAFault) {
    fields.command = "01 03 00 00 00 02 C4 0B"_gbk;
    // The length counts bytes, not typed characters: 8 for a text of 23 characters. The command
    // starts at byte 7, so its last byte is at 7 + 8 - 1 = 14.
    EXPECT_EQ(Image()[6], 8);
    EXPECT_EQ(Image()[14], 0x0B);
    fields.command = "0103 0000 0002 C40B0"_gbk;
    EXPECT_EQ(BuildCommandImage(fields, context).fault, PollCommandFault::CommandOddDigits);
}

// 42 digits are 21 bytes and fill bytes 7-27 to the end. One byte more would land on byte 28 and
// change which command is written, so it must be a fault.
TEST_F(CommandImageTest, CommandFillsTheAreaButNeverSpills) {
    fields.command = GbkText(std::string(42, 'A'));
    const PollCommandImage image = Image();
    EXPECT_EQ(image[6], 21);
    EXPECT_EQ(image[27], 0xAA);
    EXPECT_EQ(image[28], 4); // the index is intact

    fields.command = GbkText(std::string(44, 'A'));
    EXPECT_EQ(BuildCommandImage(fields, context).fault, PollCommandFault::CommandTooLong);
}

TEST_F(CommandImageTest, SendPeriodBeyond16BitsIsAFaultNotAWrap) {
    fields.sendPeriod = "65535"_gbk;
    EXPECT_EQ(Image()[0], 0xFF);
    EXPECT_EQ(Image()[1], 0xFF);
    // Cut to 16 bits, 65536 would become 0 and 70000 would become 4464. The zeros in front of
    // 99999 show that the value is judged and not the number of digits.
    for (const char* text : {"65536", "70000", "0000099999", "123456789012"}) {
        fields.sendPeriod = GbkText(text);
        EXPECT_EQ(BuildCommandImage(fields, context).fault, PollCommandFault::SendPeriodTooLarge)
            << text;
    }
    // Unlike the report count and the delay, an empty period stays 0.
    fields.sendPeriod = ""_gbk;
    EXPECT_EQ(Image()[0], 0);
    EXPECT_EQ(Image()[1], 0);
}

// What a switch of commands stores: the entry as the record holds it, with only the fields the
// technician changed since it was shown; the rules for what goes to the device (0 becomes 1, old
// firmware takes no report count) are not applied to the record.
class EditedEntryTest : public CommandImageTest {
protected:
    // Runs after the base constructor and replaces its state; commandIndex keeps the 4 set there.
    // The copy into `shown` must come last, since any later change to `fields` would count as an
    // edit.
    EditedEntryTest() {
        context.firmware = 0; // nothing identified yet
        context.stored = {};  // an empty entry
        fields.sendPeriod = "0"_gbk;
        fields.reportCount = "0"_gbk;
        fields.timingDelay = "0"_gbk;
        fields.delayUnit = 0;
        fields.reportFormat = 0;
        fields.downstream = 0;
        fields.timeStamp = fields.deviceId = fields.firmwareVersion = false;
        fields.command = ""_gbk;
        fields.deviceAddress = "00"_gbk;
        shown = fields;
    }
    // Splits the image: the 28 entry bytes are returned for comparison with the stored entry, and
    // the index behind them is checked here.
    PollCommand::Entry Edited() const {
        const PollCommandBuild build = EditedEntry(shown, fields, context);
        EXPECT_EQ(build.fault, PollCommandFault::None);
        PollCommand::Entry entry{};
        std::copy_n(build.image.begin(), entry.size(), entry.begin());
        EXPECT_EQ(build.image[28], fields.commandIndex);
        return entry;
    }

    // The fields as the page first showed them. A field equal to its twin here counts as
    // unchanged, even if its text does not match the stored byte.
    PollCommandFields shown;
};

TEST_F(EditedEntryTest, NothingChangedKeepsTheStoredEntry) {
    EXPECT_EQ(Edited(), context.stored);
    // These bytes disagree with the texts in the fields, so the test fails if an unchanged field
    // is written back from its text.
    context.stored = {0x00, 0x3C, 3, 0x85, 0xCE, 0x07, 2, 0x01, 0x03};
    shown.reportCount = fields.reportCount = "10"_gbk; // what the field shows, not what is stored
    EXPECT_EQ(Edited(), context.stored);
}

TEST_F(EditedEntryTest, EachChangedFieldReplacesOnlyItsOwnBits) {
    // 0xCE has bits 6 and 7 set although all check boxes are off in `shown`; they must survive
    // every change to byte 4 below.
    context.stored = {0x00, 0x3C, 0, 0x05, 0xCE, 0x07, 2, 0x01, 0x03};
    const auto expect = [this](auto change, std::size_t at, std::uint8_t value) {
        // Starting again from `shown` keeps the changes of earlier calls from adding up, so
        // exactly one field differs each time.
        fields = shown;
        change(fields);
        PollCommand::Entry expected = context.stored;
        expected[at] = value;
        EXPECT_EQ(Edited(), expected) << "byte " << at;
    };
    expect([](PollCommandFields& f) { f.sendPeriod = "30"_gbk; }, 1, 0x1E);
    expect([](PollCommandFields& f) { f.reportCount = "5"_gbk; }, 2, 5); // old firmware or not
    expect([](PollCommandFields& f) { f.reportCount = ""_gbk; }, 2, 0);  // as typed, not made 1
    expect([](PollCommandFields& f) { f.timingDelay = "9"_gbk; }, 3, 0x09);
    // Only bit 7 changes. The 5 comes from the stored byte, since the delay text is still the "0"
    // that was shown.
    expect([](PollCommandFields& f) { f.delayUnit = 1; }, 3, 0x85);
    expect([](PollCommandFields& f) { f.reportFormat = 1; }, 4, 0xCD);
    // Bits 2-3 go from 3 to 1 and the rest stays: 0xCE without 0x0C is 0xC2, plus 0x04 is 0xC6.
    expect([](PollCommandFields& f) { f.downstream = 1; }, 4, 0xC6);
    expect([](PollCommandFields& f) { f.timeStamp = true; }, 4, 0xDE);
    expect([](PollCommandFields& f) { f.deviceAddress = "5"_gbk; }, 5, 0x05);
}

TEST_F(EditedEntryTest, AChangedCommandReplacesTheWholeCommandArea) {
    // The old command has 10 bytes and the new one 8. Bytes 15 and 16 still hold 9 and 10 and must
    // become zero, or the entry would carry remains of the old command.
    context.stored = {0, 0, 0, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    fields.command = "01 03 00 00 00 02 C4 0B"_gbk;
    PollCommand::Entry expected{};
    std::copy_n(test::Bytes("00000000000008010300000002C40B").begin(), 15, expected.begin());
    EXPECT_EQ(Edited(), expected);
}

TEST_F(EditedEntryTest, OnlyChangedFieldsAreChecked) {
    // Five digits are an odd number. The fields are then reset, so that the second fault can come
    // only from the report count.
    fields.command = "0103 0"_gbk;
    EXPECT_EQ(EditedEntry(shown, fields, context).fault, PollCommandFault::CommandOddDigits);
    fields = shown;
    fields.reportCount = "-3"_gbk;
    EXPECT_EQ(EditedEntry(shown, fields, context).fault, PollCommandFault::ReportCountOutOfRange);
}

} // namespace
} // namespace kelsun
