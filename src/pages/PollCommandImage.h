#pragma once

#include "config/PollCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelsun {

// What the poll command page's controls hold, as the image is built from them. Texts are
// code-page-936 bytes; list indexes are -1 when nothing is selected.
struct PollCommandFields {
    std::string sendPeriod;  // decimal seconds
    std::string reportCount; // decimal readings per report
    std::string timingDelay; // decimal, 1..127
    int delayUnit = -1;      // 0 seconds, 1 minutes
    int reportFormat = -1;   // 0 pass-through, 1 JSON format 1
    int downstream = -1;     // 0..3
    bool timeStamp = false;
    bool deviceId = false;
    bool firmwareVersion = false;
    std::string command; // hex digits, no separators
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
    CommandTooLong,     // more hex digits than the 21-byte command area holds
    SendPeriodTooLarge, // more than 65535 seconds does not fit the 16-bit period
};

struct PollCommandBuild {
    PollCommandImage image{};
    PollCommandFault fault = PollCommandFault::None; // image is meaningless unless None
};

// The firmware from which the device takes a report count; older firmware needs it 0.
inline constexpr std::uint8_t kReportCountFirmware = 24;

// BuildCommandImage: the send period (big-endian), the report count (low eight bits, 0 becomes
// 1, forced to 0 for firmware below kReportCountFirmware), the timing delay (low seven bits,
// 0 becomes 1, bit 7 for minutes), the format flags (report format + 4 x downstream, 16 time
// stamp, 32 device ID, 64 firmware version), the template selection, the command length n and
// bytes (a text of odd length gives n = 0), and the command index in the last byte.
PollCommandBuild BuildCommandImage(const PollCommandFields& fields,
                                   const PollCommandContext& context);

} // namespace kelsun
