/*
 * Decodes single fields of a poll entry from its raw register bytes on demand. Each getter fetches
 * the entry with GetEntry and picks its byte or bits by the header's offsets, so no decoded copy
 * can fall out of step with the table.
 */
#include "config/PollCommand.h"

#include "common/BigEndian.h"

#include <algorithm>

namespace kelsun {

namespace {
static_assert(PollCommand::kCommandLengthOffset + 1 == PollCommand::kCommandOffset);
constexpr std::uint8_t kFormatBits = PollCommand::kReportFormatBits | PollCommand::kDownstreamBits;
} // namespace

std::uint16_t PollCommand::GetSendPeriod(std::uint8_t i) const {
    // High byte first: bytes 0x01 0x2C read as 300.
    return ReadU16BE(&GetEntry(i)[kSendPeriodOffset]);
}

std::uint8_t PollCommand::GetReportCount(std::uint8_t i) const {
    return GetEntry(i)[kReportCountOffset];
}

std::uint8_t PollCommand::GetTimingDelay(std::uint8_t i) const {
    // Value and unit stay packed: 0x85 means 5 minutes.
    return GetEntry(i)[kTimingDelayOffset];
}

std::uint8_t PollCommand::GetFormatFlags(std::uint8_t i) const {
    // The mask is 0x0F, so a stored 0x75 gives 0x05.
    return GetEntry(i)[kFormatFlagsOffset] & kFormatBits;
}

bool PollCommand::GetTimeStampFlag(std::uint8_t i) const {
    return (GetEntry(i)[kFormatFlagsOffset] & kTimeStampBit) != 0;
}

bool PollCommand::GetDeviceIdFlag(std::uint8_t i) const {
    return (GetEntry(i)[kFormatFlagsOffset] & kDeviceIdBit) != 0;
}

bool PollCommand::GetFirmwareVersionFlag(std::uint8_t i) const {
    return (GetEntry(i)[kFormatFlagsOffset] & kFirmwareVersionBit) != 0;
}

std::uint8_t PollCommand::GetTemplateSelection(std::uint8_t i) const {
    return GetEntry(i)[kTemplateSelectionOffset];
}

std::uint8_t PollCommand::GetCommandLength(std::uint8_t i) const {
    // Returned as stored, so it can exceed kMaxCommandLength, unlike CopyCommand's result.
    return GetEntry(i)[kCommandLengthOffset];
}

std::size_t PollCommand::CopyCommand(std::uint8_t i, std::span<std::uint8_t> output) const {
    const Entry entry = GetEntry(i);
    // A stored length of 200 copies 21 bytes into a 64-byte output, 10 into a 10-byte one.
    const std::size_t count = std::min(
        {static_cast<std::size_t>(entry[kCommandLengthOffset]), kMaxCommandLength, output.size()});
    std::copy_n(entry.begin() + kCommandOffset, count, output.begin());
    return count;
}

} // namespace kelsun
