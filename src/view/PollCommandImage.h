#pragma once

#include "common/GbkText.h"
#include "config/PollCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelsun {

// What the poll command page's controls hold, as the image is built from them; list indexes are
// -1 when nothing is selected.
struct PollCommandFields {
    GbkText sendPeriod;    // decimal seconds
    GbkText reportCount;   // decimal readings per report
    GbkText timingDelay;   // decimal, 1..127
    int delayUnit = -1;    // 0 seconds, 1 minutes
    int reportFormat = -1; // 0 pass-through, 1 JSON format 1
    int downstream = -1;   // 0..3
    bool timeStamp = false;
    bool deviceId = false;
    bool firmwareVersion = false;
    GbkText command;       // hex digits, blanks between them allowed
    GbkText deviceAddress; // the builder's hex address, which names the JSON device
    int commandIndex = 0;
};

// What the image takes from the record besides the controls.
struct PollCommandContext {
    std::uint8_t firmware = 0;          // the record's firmware number
    std::uint8_t templateSelection = 0; // of the JSON device entry with the command's address
    // The command's entry as the record holds it: a list without a selection keeps that
    // entry's bits rather than packing -1 into its neighbours' bits.
    PollCommand::Entry stored{};
};

// The write image: one entry as the record stores it, then the command index.
inline constexpr std::size_t kPollCommandImageSize = PollCommand::kEntrySize + 1; // 29
using PollCommandImage = std::array<std::uint8_t, kPollCommandImageSize>;

enum class PollCommandFault {
    None,
    SendPeriodTooLarge,    // more than 65535 seconds does not fit the 16-bit period
    ReportCountOutOfRange, // below 0 or above kMaxReportCount, or a sign without digits
    CommandOddDigits,      // a byte would be missing a digit, and every byte after it shift
    CommandNotHex,         // a character that is neither a hex digit nor a blank
    CommandTooLong,        // more bytes than the 21-byte command area holds
};

struct PollCommandBuild {
    PollCommandImage image{};
    PollCommandFault fault = PollCommandFault::None; // image is meaningless unless None
};

// The firmware from which the device takes a report count; older firmware needs it 0.
inline constexpr std::uint8_t kReportCountFirmware = 24;
// Readings per report the page offers.
inline constexpr std::int32_t kMaxReportCount = 10;

// The command text as bytes: hex digit pairs, with blanks anywhere between them left out (as the
// traffic log shows frames: "01 03 00 00 00 02 C4 0B"). An odd number of digits, a character that
// is no hex digit or more bytes than the command area holds is a fault and gives no bytes.
struct ParsedCommand {
    std::array<std::uint8_t, PollCommand::kMaxCommandLength> bytes{};
    std::size_t length = 0;
    PollCommandFault fault = PollCommandFault::None;
};
ParsedCommand ParseCommandText(std::string_view text);

// The entry as a device of that firmware takes it: a report count of 0 and a timing delay of 0
// are read as 1, and firmware below kReportCountFirmware has no report count (it is sent as 0).
PollCommand::Entry AsTheDeviceReadsIt(PollCommand::Entry entry, std::uint8_t firmware);

// BuildCommandImage, what is written to the device: the send period (big-endian), the report
// count (0 becomes 1, forced to 0 for firmware below kReportCountFirmware), the timing delay (low
// seven bits, 0 becomes 1, bit 7 for minutes), the format flags (report format + 4 x downstream,
// 16 time stamp, 32 device ID, 64 firmware version), the template selection, the command length
// n and bytes, and the command index in the last byte.
PollCommandBuild BuildCommandImage(const PollCommandFields& fields,
                                   const PollCommandContext& context);

// What a switch to another command stores in the record: the stored entry with only the fields
// that differ between `shown` (the controls as the entry was shown) and `now` replaced, each by
// its bytes as typed. The rules for what the device is sent (0 becomes 1, the firmware's report
// count) are not applied: the record keeps what the technician entered, so that looking at an
// entry never changes it. Only the replaced fields are checked; the last byte is the index.
PollCommandBuild EditedEntry(const PollCommandFields& shown, const PollCommandFields& now,
                             const PollCommandContext& context);

} // namespace kelsun
