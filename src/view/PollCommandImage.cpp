/*
 * Turns the poll command page's fields into one fixed-size entry followed by the command index, in
 * two ways that share a single table of field rules. BuildCommandImage starts from a zeroed entry,
 * runs every rule and then applies the device's reading of zeros; EditedEntry starts from the
 * stored entry and runs only the rules whose field changed. A rule touches nothing but its own
 * bytes or bits, so several rules can fill one byte. The first fault ends either run, and ImageOf
 * then hands back a zeroed image with that fault.
 */
#include "view/PollCommandImage.h"

#include "common/AsciiText.h"
#include "common/BigEndian.h"
#include "common/DecimalText.h"
#include "common/HexText.h"
#include "view/TextFields.h"

#include <algorithm>
#include <optional>

namespace kelsun {

namespace {

using Entry = PollCommand::Entry;

// The index byte sits directly behind the entry: offset 28 in the 29-byte image.
constexpr std::size_t kIndexOffset = PollCommand::kEntrySize;

// Plain range tests also hold for the negative char values that GBK text can contain, for which
// std::isxdigit is undefined.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// `bits` of `byte` replaced by `value` (already in place).
void PutBits(std::uint8_t& byte, std::uint8_t bits, std::uint8_t value) {
    // Bits outside the mask survive and a value too wide for its field is cut: byte 0x85, bits
    // 0x7F and value 0x03 give 0x80 | 0x03 = 0x83.
    byte = static_cast<std::uint8_t>((byte & ~bits) | (value & bits));
}

// A list's bits: its selection, or, without one, what the entry had.
std::uint8_t ListBits(int index, unsigned shift, std::uint8_t mask, std::uint8_t stored) {
    // Only the selection needs shifting, since the stored bits are masked out where they already
    // lie. An index of 2 with a shift of 2 gives 8.
    return index >= 0 ? static_cast<std::uint8_t>(index << shift)
                      : static_cast<std::uint8_t>(stored & mask);
}

// Each field of the page puts its own bits into the entry, as typed; a fault leaves the entry
// meaningless.
PollCommandFault PutSendPeriod(const PollCommandFields& fields, const PollCommandContext&,
                               Entry& entry) {
    // The limit is tested on the text, before the conversion to 16 bits: 65535 passes, 65536 is a
    // fault.
    if (DecimalTextExceedsU16(fields.sendPeriod.Bytes())) {
        return PollCommandFault::SendPeriodTooLarge;
    }
    // High byte first: 300 seconds is 0x012C and is stored as 01 2C.
    WriteU16BE(&entry[PollCommand::kSendPeriodOffset], DecimalTextToU16(fields.sendPeriod.Bytes()));
    return PollCommandFault::None;
}

PollCommandFault PutReportCount(const PollCommandFields& fields, const PollCommandContext&,
                                Entry& entry) {
    // The range 0 to 10 guarantees that the count fits its byte. A count of 0 is accepted here and
    // becomes 1 only on the way to the device.
    const std::optional<std::int32_t> count =
        DecimalTextInRange(fields.reportCount.Bytes(), 0, kMaxReportCount);
    if (!count) {
        return PollCommandFault::ReportCountOutOfRange;
    }
    entry[PollCommand::kReportCountOffset] = static_cast<std::uint8_t>(*count);
    return PollCommandFault::None;
}

PollCommandFault PutTimingDelay(const PollCommandFields& fields, const PollCommandContext&,
                                Entry& entry) {
    // The mask leaves the minutes bit to PutDelayUnit. A typed 130 (0x82) loses its top bit and is
    // stored as 2.
    PutBits(entry[PollCommand::kTimingDelayOffset], PollCommand::kDelayValueBits,
            DecimalTextToU8(fields.timingDelay.Bytes()));
    return PollCommandFault::None;
}

PollCommandFault PutDelayUnit(const PollCommandFields& fields, const PollCommandContext& context,
                              Entry& entry) {
    // Without a selection the unit comes from context.stored, not from `entry`, because
    // BuildCommandImage hands over an entry that started as zeros.
    const bool minutes = fields.delayUnit >= 0 ? fields.delayUnit == 1
                                               : (context.stored[PollCommand::kTimingDelayOffset] &
                                                  PollCommand::kDelayMinutesBit) != 0;
    PutBits(entry[PollCommand::kTimingDelayOffset], PollCommand::kDelayMinutesBit,
            minutes ? PollCommand::kDelayMinutesBit : 0);
    return PollCommandFault::None;
}

PollCommandFault PutReportFormat(const PollCommandFields& fields, const PollCommandContext& context,
                                 Entry& entry) {
    PutBits(entry[PollCommand::kFormatFlagsOffset], PollCommand::kReportFormatBits,
            ListBits(fields.reportFormat, 0, PollCommand::kReportFormatBits,
                     context.stored[PollCommand::kFormatFlagsOffset]));
    return PollCommandFault::None;
}

PollCommandFault PutDownstream(const PollCommandFields& fields, const PollCommandContext& context,
                               Entry& entry) {
    // Downstream shares this byte with the report format and the three flags: index 3 becomes 12,
    // and with report format 1 the byte reads 13.
    PutBits(entry[PollCommand::kFormatFlagsOffset], PollCommand::kDownstreamBits,
            ListBits(fields.downstream, PollCommand::kDownstreamShift, PollCommand::kDownstreamBits,
                     context.stored[PollCommand::kFormatFlagsOffset]));
    return PollCommandFault::None;
}

// Box and Flag are template parameters so that each box gets an ordinary function whose address
// fits FieldRule::put. An unticked box clears its bit, which matters when the entry began as the
// stored one.
template <bool PollCommandFields::*Box, std::uint8_t Flag>
PollCommandFault PutFlag(const PollCommandFields& fields, const PollCommandContext&, Entry& entry) {
    PutBits(entry[PollCommand::kFormatFlagsOffset], Flag, fields.*Box ? Flag : 0);
    return PollCommandFault::None;
}

PollCommandFault PutTemplateSelection(const PollCommandFields&, const PollCommandContext& context,
                                      Entry& entry) {
    // The typed address only triggers this rule. The byte comes from the context, so the caller
    // must have looked up the selection for the address now on the page.
    entry[PollCommand::kTemplateSelectionOffset] = context.templateSelection;
    return PollCommandFault::None;
}

PollCommandFault PutCommand(const PollCommandFields& fields, const PollCommandContext&,
                            Entry& entry) {
    const ParsedCommand command = ParseCommandText(fields.command.Bytes());
    if (command.fault != PollCommandFault::None) {
        return command.fault;
    }
    // Reached only after a successful parse, so refused text changes neither the length nor the
    // bytes.
    entry[PollCommand::kCommandLengthOffset] = static_cast<std::uint8_t>(command.length);
    // The whole command area is copied, not just `length` bytes: when a 6-byte command replaces an
    // 8-byte one, the zeros behind it overwrite the two leftover bytes.
    std::copy(command.bytes.begin(), command.bytes.end(), &entry[PollCommand::kCommandOffset]);
    return PollCommandFault::None;
}

// `auto` accepts a pointer to a text, int or bool member, so one template serves every row of the
// table.
template <auto Member> bool Differs(const PollCommandFields& a, const PollCommandFields& b) {
    return a.*Member != b.*Member;
}

// The rules do not depend on each other's results, so the order of the rows decides only which
// fault is reported when several fields are wrong.
struct FieldRule {
    bool (*changed)(const PollCommandFields& shown, const PollCommandFields& now);
    PollCommandFault (*put)(const PollCommandFields& fields, const PollCommandContext& context,
                            Entry& entry);
};

// In the order in which faults are reported.
constexpr FieldRule kFieldRules[] = {
    {Differs<&PollCommandFields::sendPeriod>, PutSendPeriod},
    {Differs<&PollCommandFields::reportCount>, PutReportCount},
    {Differs<&PollCommandFields::timingDelay>, PutTimingDelay},
    {Differs<&PollCommandFields::delayUnit>, PutDelayUnit},
    {Differs<&PollCommandFields::reportFormat>, PutReportFormat},
    {Differs<&PollCommandFields::downstream>, PutDownstream},
    {Differs<&PollCommandFields::timeStamp>,
     PutFlag<&PollCommandFields::timeStamp, PollCommand::kTimeStampBit>},
    {Differs<&PollCommandFields::deviceId>,
     PutFlag<&PollCommandFields::deviceId, PollCommand::kDeviceIdBit>},
    {Differs<&PollCommandFields::firmwareVersion>,
     PutFlag<&PollCommandFields::firmwareVersion, PollCommand::kFirmwareVersionBit>},
    {Differs<&PollCommandFields::deviceAddress>, PutTemplateSelection},
    {Differs<&PollCommandFields::command>, PutCommand},
};

PollCommandBuild ImageOf(const Entry& entry, PollCommandFault fault, int commandIndex) {
    PollCommandBuild build;
    build.fault = fault;
    if (fault == PollCommandFault::None) {
        std::copy(entry.begin(), entry.end(), build.image.begin());
        // Only the low eight bits of the index are kept, so it has to lie within 0 to 255.
        build.image[kIndexOffset] = static_cast<std::uint8_t>(commandIndex);
    }
    return build;
}

} // namespace

PollCommand::Entry AsTheDeviceReadsIt(PollCommand::Entry entry, std::uint8_t firmware) {
    if (entry[PollCommand::kReportCountOffset] == 0) {
        entry[PollCommand::kReportCountOffset] = 1;
    }
    // This must follow the step that turns 0 into 1; the other way round, older firmware would be
    // sent 1. Firmware 23 with count 5 gives 0, firmware 24 with count 0 gives 1.
    if (firmware < kReportCountFirmware) {
        entry[PollCommand::kReportCountOffset] = 0;
    }
    // Only the value bits are tested, so 0x80, zero minutes, becomes 0x81, one minute.
    if ((entry[PollCommand::kTimingDelayOffset] & PollCommand::kDelayValueBits) == 0) {
        entry[PollCommand::kTimingDelayOffset] =
            static_cast<std::uint8_t>(entry[PollCommand::kTimingDelayOffset] | 1);
    }
    return entry;
}

ParsedCommand ParseCommandText(std::string_view text) {
    ParsedCommand parsed;
    std::string digits;
    // Digits are gathered before they are paired, so a blank may even split a pair: "0 103" gives
    // 01 03. A wrong character ends the scan at once and is reported ahead of any length fault.
    for (const char c : text) {
        if (IsAsciiBlank(c)) {
            continue;
        }
        if (!IsHexDigit(c)) {
            parsed.fault = PollCommandFault::CommandNotHex;
            return parsed;
        }
        digits += c;
    }
    // Both checks must precede the conversion, which gets a bare pointer and no size. 42 digits
    // fill the 21 bytes, 43 are odd and 44 are too long.
    if (digits.size() % 2 != 0) {
        parsed.fault = PollCommandFault::CommandOddDigits;
    } else if (digits.size() / 2 > parsed.bytes.size()) {
        parsed.fault = PollCommandFault::CommandTooLong;
    } else {
        parsed.length = HexTextToBytes(digits, parsed.bytes.data());
    }
    return parsed;
}

PollCommandBuild BuildCommandImage(const PollCommandFields& fields,
                                   const PollCommandContext& context) {
    Entry entry{};
    for (const FieldRule& rule : kFieldRules) {
        const PollCommandFault fault = rule.put(fields, context, entry);
        if (fault != PollCommandFault::None) {
            return ImageOf(entry, fault, fields.commandIndex);
        }
    }
    // What the device must be sent rather than what the technician entered.
    return ImageOf(AsTheDeviceReadsIt(entry, context.firmware), PollCommandFault::None,
                   fields.commandIndex);
}

PollCommandBuild EditedEntry(const PollCommandFields& shown, const PollCommandFields& now,
                             const PollCommandContext& context) {
    // Fields that did not change keep their stored bytes unchecked, even a value the page would
    // refuse if it were typed now.
    Entry entry = context.stored;
    for (const FieldRule& rule : kFieldRules) {
        if (!rule.changed(shown, now)) {
            continue;
        }
        const PollCommandFault fault = rule.put(now, context, entry);
        if (fault != PollCommandFault::None) {
            // Earlier rules may already have altered `entry`; ImageOf drops it, so no half-edited
            // entry gets out.
            return ImageOf(entry, fault, now.commandIndex);
        }
    }
    return ImageOf(entry, PollCommandFault::None, now.commandIndex);
}

} // namespace kelsun
