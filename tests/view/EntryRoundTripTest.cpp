/*
 * Checks that a stored entry counts as good only if its page, after reading it, would write the
 * same bytes again. EntryRoundTrip is tested on single entries and gives nothing for a good one,
 * or an EntryFault with either the page's refusal text or the first differing byte and what the
 * page writes there. The last test takes the same faults through CheckConfigFile, where they
 * become the lines shown to the user. Entries are hex text filled with zeros to full size, except
 * where a short one is the case.
 */
#include "view/EntryRoundTrip.h"
#include "ConfigFileText.h"
#include "GbkTestText.h"
#include "config/ConfigProfile.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"
#include "models/PageTable.h"
#include "view/ConfigFields.h"
#include "view/ConfigFileCheck.h"
#include "view/PollCommandImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace kelsun {
namespace {

using S = ProfileSection;

// The two firmware numbers lie on either side of the step where the report count begins, so an
// off-by-one in that comparison fails a case.
constexpr std::uint8_t kTakesReportCount = kReportCountFirmware;
constexpr std::uint8_t kTakesNoReportCount = kReportCountFirmware - 1;

// The hex digits, zeros after them up to `bytes` bytes.
GbkText Padded(const std::string& digits, std::size_t bytes) {
    // Two digits make a byte, so "012CFF" padded to 28 bytes gets 56 - 6 = 50 zeros. The digits
    // must not be longer than the area: the subtraction is unsigned and would wrap to a huge
    // count, which std::string refuses with an exception.
    return GbkText(digits + std::string(2 * bytes - digits.size(), '0'));
}

GbkText Poll(const std::string& digits) {
    return Padded(digits, PollCommand::kEntrySize);
}
GbkText Template(const std::string& digits) {
    return Padded(digits, JSONTemplate::kEntrySize);
}

// Every 300 s, two readings per report, a 2 s delay, JSON with the firmware version, eight
// command bytes.
const std::string kPollEntry = "012C0202410008010300000002C40B";

// The fault of an entry the page accepts but writes differently. The byte counts from 0, and the
// last value is what the page would write, not what the file holds.
std::optional<EntryFault> Differs(int page, std::size_t byte, std::uint8_t written) {
    return EntryFault{page, {}, byte, written};
}
// The fault of an entry the page would not write at all. Byte and value stay 0, as there is no
// output to compare, and the text is the message the page itself shows.
std::optional<EntryFault> Refused(int page, std::string text) {
    return EntryFault{page, std::move(text), 0, 0};
}

// The entry is judged by its page's controls: 0xFF in the format flags of a command comes back as
// 0x7F because bit 7 has no control, and a length of 0xFF comes back as 0x15, the 21 bytes the
// area holds. Bytes behind the used part come back as zero. In the template "FF74656D70" the
// length becomes 4, the length of the key "temp".
TEST(EntryRoundTripTest, AnEntryPassesOnlyWhenItsPageWritesItBackAsTheFileHoldsIt) {
    // Two's complement and byte order matter in the KT310 cases: FB05 is -5 to 5, and 0A05 is
    // refused as 10 to 5. A period of 0064 is 100 s, below the minimum of 120 s, which 0078 just
    // meets. The humidity 0065 has an upper limit of 101.
    const struct {
        const char* why;
        S section;
        std::size_t key;
        // In the form the file holds: hex digits for most sections, but a decimal number for
        // DeviceJSON, where 65535 is the erased state.
        GbkText value;
        // Decides whether byte 2 of a poll entry is compared. The same entry with a count of 2
        // passes on both firmware numbers, once because the count is written and once because it
        // is left out.
        std::uint8_t firmware;
        // Empty when the entry passes. Comparing whole optionals checks page, text, byte and value
        // at once, so a right verdict with a wrong reason still fails.
        std::optional<EntryFault> fault;
    } cases[] = {
        {"a command as the page makes it", S::PollCommand, 1, Poll(kPollEntry), kTakesReportCount,
         std::nullopt},
        {"an unused entry: its zero count and delay are read as 1", S::PollCommand, 5, Poll(""),
         kTakesReportCount, std::nullopt},
        {"an unused entry of firmware without a report count", S::PollCommand, 0, Poll(""),
         kTakesNoReportCount, std::nullopt},
        {"a part of an entry, over what the device holds", S::PollCommand, 2, "012C0202"_gbk,
         kTakesReportCount, std::nullopt},
        {"a report count above 10", S::PollCommand, 1, Poll("012CFF"), kTakesReportCount,
         Refused(kPagePollCommand, "上报频次应为0到10之间的整数，请重新设置！")},
        // The device has no report count to hold: as a key it does not use, it is not written.
        {"a report count on firmware without one", S::PollCommand, 1, Poll(kPollEntry),
         kTakesNoReportCount, std::nullopt},
        {"format flags with bit 7, which no control holds", S::PollCommand, 1, Poll("012C0202FF"),
         kTakesReportCount, Differs(kPagePollCommand, 4, 0x7F)},
        {"a command length beyond the 21-byte command area", S::PollCommand, 3,
         Poll("012C02024100FF"), kTakesReportCount, Differs(kPagePollCommand, 6, 0x15)},
        {"a byte after the command's length", S::PollCommand, 1, Poll("012C0202410002010305"),
         kTakesReportCount, Differs(kPagePollCommand, 9, 0x00)},

        {"a template as the page makes it", S::JSONTemplate, 7, Template("0474656D70"),
         kTakesReportCount, std::nullopt},
        {"a key length beyond the key", S::JSONTemplate, 0, Template("FF74656D70"),
         kTakesReportCount, Differs(kPageJsonTemplate, 0, 0x04)},
        {"the zero byte after TH", S::JSONTemplate, 2,
         GbkText(std::string(2 * (JSONTemplate::kEntrySize - 1), '0') + "01"), kTakesReportCount,
         Differs(kPageJsonTemplate, JSONTemplate::kEntrySize - 1, 0x00)},

        {"an erased JSON device entry", S::DeviceJSON, 7, "65535"_gbk, kTakesReportCount,
         std::nullopt},
        {"a JSON device entry", S::DeviceJSON, 0, "4660"_gbk, kTakesReportCount, std::nullopt},

        {"a reporting-format head the page writes", S::KT310Format, 0, "007801000100"_gbk,
         kTakesReportCount, std::nullopt},
        {"format flags no control holds", S::KT310Format, 0, "00780100FF00"_gbk, kTakesReportCount,
         Differs(kPageKt310, 4, 0x73)},
        {"extras no box holds", S::KT310Format, 0, "0078010001FF"_gbk, kTakesReportCount,
         Differs(kPageKt310, 5, 0x03)},
        {"a collection period below 120 s", S::KT310Format, 0, "006401000100"_gbk,
         kTakesReportCount, Refused(kPageKt310, "上报周期最小值为120秒, 请重新设置！")},
        {"no reading per report", S::KT310Format, 0, "007800000100"_gbk, kTakesReportCount,
         Refused(kPageKt310, "正确范围大于0，小于等于255")},
        {"a key name with bytes after its end", S::KT310Format, kKt310FirstKeyName + 1,
         Padded("410042", KT310OnlineTH::kKeyNameSize), kTakesReportCount,
         Differs(kPageKt310, 2, 0x00)},
        {"an attribute name after a zero byte", S::KT310Format, kKt310FirstAttributeName + 3,
         Padded("00FF", KT310OnlineTH::kAttributeNameSize), kTakesReportCount,
         Differs(kPageKt310, 1, 0x00)},
        {"an attribute value of a type the list lacks keeps it", S::KT310Format,
         kKt310FirstAttributeValue + 4, Padded("09006869", KT310OnlineTH::kAttributeValueSize),
         kTakesReportCount, std::nullopt},
        {"an attribute value's second byte", S::KT310Format, kKt310FirstAttributeValue,
         Padded("0101", KT310OnlineTH::kAttributeValueSize), kTakesReportCount,
         Differs(kPageKt310, 1, 0x00)},

        {"the threshold switch on", S::KT310Threshold, 0, "0001"_gbk, kTakesReportCount,
         std::nullopt},
        {"a switch value other than 1", S::KT310Threshold, 0, "0002"_gbk, kTakesReportCount,
         Differs(kPageKt310Threshold, 1, 0x01)},
        {"a switch in the high byte", S::KT310Threshold, 0, "0100"_gbk, kTakesReportCount,
         Differs(kPageKt310Threshold, 0, 0x00)},
        {"temperatures -5 to 5", S::KT310Threshold, 1, "FB05"_gbk, kTakesReportCount, std::nullopt},
        {"a lower temperature above the upper", S::KT310Threshold, 1, "0A05"_gbk, kTakesReportCount,
         Refused(kPageKt310Threshold, "温度阈值下限(度)不能大于温度阈值上限(度)，请重新设置！")},
        {"a humidity above 100 %", S::KT310Threshold, 2, "0065"_gbk, kTakesReportCount,
         Refused(kPageKt310Threshold, "湿度阈值上限(%)应为0到100之间的整数，请重新设置！")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryRoundTrip(c.section, c.key, c.value, c.firmware), c.fault) << c.why;
    }
}

CConfigProfile FileWith(const std::string& text) {
    return test::ConfigFileWith(text);
}

// The three poll entries are all well-formed hex of full length, so the field rules alone would
// accept them; only the round trip tells them apart. The first is good, the second has a report
// count of 255, and the sixth has the flag bit without a control.
TEST(EntryRoundTripTest, TheFileCheckNamesEveryEntryItsPageWouldNotWriteAndWhatThePageWrites) {
    // Bytes() gives the raw text for the file. The entries are plain hex digits, so no character
    // conversion is involved.
    const CConfigProfile file =
        FileWith("[PollCommand]\r\nPoll_Command1=" + Poll(kPollEntry).Bytes() +
                 "\r\nPoll_Command2=" + Poll("012CFF").Bytes() + "\r\nPoll_Command6=" +
                 Poll("012C0202FF").Bytes() + "\r\n[DeviceJSON]\r\nDEVICE_JSON1=65535\r\n");
    // DeviceJSON is included so that a good value of another kind is also seen to add no problem.
    constexpr std::array<S, 2> kSections{S::PollCommand, S::DeviceJSON};
    const std::vector<FieldProblem> problems = CheckConfigFile(file, kSections, kTakesReportCount);
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_EQ(KeyText(problems[0].where), "[PollCommand] Poll_Command2");
    // For a refusal the line quotes the page's own message, so the user reads the same words as on
    // the page.
    EXPECT_EQ(AllowedValues(problems[0]), "a value the 主动指令 page writes (it refuses this one: "
                                          "上报频次应为0到10之间的整数，请重新设置！)");
    EXPECT_EQ(KeyText(problems[1].where), "[PollCommand] Poll_Command6");
    // The line counts bytes from 1, while EntryFault counts from 0: byte 5 here is the fault at
    // byte 4, the format flags, where 0xFF becomes 0x7F.
    EXPECT_EQ(AllowedValues(problems[1]),
              "a value the 主动指令 page writes back unchanged (it writes byte 5 as 7F)");
}

} // namespace
} // namespace kelsun
