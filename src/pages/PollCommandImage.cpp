/*
 * Packs the page's fields into the byte image of one command entry followed by its index. Two size
 * checks come first and return early with a fault, leaving the image zeroed. After that each byte
 * is filled from the fields, with the context supplying the firmware number, the template
 * selection and the stored bits that stand in for lists without a selection. The order matters for
 * the command bytes, whose conversion relies on the earlier length check.
 */
#include "pages/PollCommandImage.h"

#include "common/BigEndian.h"
#include "common/DecimalText.h"
#include "common/HexText.h"
#include "pages/TextFields.h"

#include <algorithm>

namespace kelsun {

namespace {

constexpr std::size_t kSendPeriodOffset = 0;
constexpr std::size_t kReportCountOffset = 2;
constexpr std::size_t kTimingOffset = 3;
constexpr std::size_t kFlagsOffset = 4;
constexpr std::size_t kTemplateOffset = 5;
constexpr std::size_t kLengthOffset = 6;
constexpr std::size_t kIndexOffset = PollCommand::kEntrySize;
// The length byte must sit directly before the command bytes; this stops the build if the entry
// layout moves.
static_assert(kLengthOffset + 1 == PollCommand::kCommandOffset);

constexpr std::uint8_t kDelayValueMask = 0x7F;
constexpr std::uint8_t kDelayMinutes = 0x80;
constexpr std::uint8_t kReportFormatMask = 0x03;
constexpr std::uint8_t kDownstreamMask = 0x0C;
constexpr std::uint8_t kTimeStampFlag = 0x10;
constexpr std::uint8_t kDeviceIdFlag = 0x20;
constexpr std::uint8_t kFirmwareFlag = 0x40;

// Each list falls back to its own stored bits, while the check boxes always come from the fields.
// Format 1, downstream 2 and a time stamp give 1 + 8 + 16 = 0x19.
std::uint8_t FormatFlags(const PollCommandFields& fields, std::uint8_t stored) {
    std::uint8_t flags = 0;
    flags |= fields.reportFormat >= 0 ? static_cast<std::uint8_t>(fields.reportFormat)
                                      : static_cast<std::uint8_t>(stored & kReportFormatMask);
    flags |= fields.downstream >= 0 ? static_cast<std::uint8_t>(fields.downstream << 2)
                                    : static_cast<std::uint8_t>(stored & kDownstreamMask);
    // Keeps an index beyond its list's range from reaching the check box bits.
    flags &= kReportFormatMask | kDownstreamMask;
    if (fields.timeStamp) {
        flags |= kTimeStampFlag;
    }
    if (fields.deviceId) {
        flags |= kDeviceIdFlag;
    }
    if (fields.firmwareVersion) {
        flags |= kFirmwareFlag;
    }
    return flags;
}

} // namespace

PollCommandBuild BuildCommandImage(const PollCommandFields& fields,
                                   const PollCommandContext& context) {
    PollCommandBuild build;
    PollCommandImage& image = build.image;
    // Tested on the text, because a value already reduced to 16 bits cannot show that it was
    // larger.
    if (DecimalTextExceedsU16(fields.sendPeriod)) {
        build.fault = PollCommandFault::SendPeriodTooLarge;
        return build;
    }
    // 44 digits would be 22 bytes and are refused. An odd length passes here because it converts
    // to no bytes.
    if (fields.command.size() % 2 == 0 &&
        fields.command.size() / 2 > PollCommand::kMaxCommandLength) {
        build.fault = PollCommandFault::CommandTooLong;
        return build;
    }

    WriteU16BE(&image[kSendPeriodOffset], DecimalTextToU16(fields.sendPeriod));

    std::uint8_t reportCount = DecimalTextToU8(fields.reportCount);
    reportCount = reportCount == 0 ? 1 : reportCount;
    image[kReportCountOffset] = context.firmware < kReportCountFirmware ? 0 : reportCount;

    // Masking comes before the zero test, so a delay of 128 becomes 0 and then 1. Ten minutes is
    // stored as 0x0A | 0x80 = 0x8A.
    auto delay = static_cast<std::uint8_t>(DecimalTextToU8(fields.timingDelay) & kDelayValueMask);
    delay = delay == 0 ? 1 : delay;
    const bool minutes = fields.delayUnit >= 0
                             ? fields.delayUnit == 1
                             : (context.stored[kTimingOffset] & kDelayMinutes) != 0;
    image[kTimingOffset] = static_cast<std::uint8_t>(delay | (minutes ? kDelayMinutes : 0));

    image[kFlagsOffset] = FormatFlags(fields, context.stored[kFlagsOffset]);
    image[kTemplateOffset] = context.templateSelection;

    // Checked above: an even-length text fits the command area; an odd one gives no bytes.
    const std::size_t length = HexTextToBytes(fields.command, &image[PollCommand::kCommandOffset]);
    image[kLengthOffset] = static_cast<std::uint8_t>(length);
    // Lies just past the entry; a command of full length ends at the byte before it.
    image[kIndexOffset] = static_cast<std::uint8_t>(fields.commandIndex);
    return build;
}

} // namespace kelsun
