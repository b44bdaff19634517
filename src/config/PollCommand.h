#pragma once

#include "config/EntryTable.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// The six poll commands of a device port, each entry the 28 bytes of its register row:
//   0-1 send period in seconds (big-endian), 2 report count, 3 timing delay (bits 0-6 value,
//   bit 7 unit: 0 seconds, 1 minutes), 4 format flags, 5 JSON template selection,
//   6 command length n (at most 21), 7-27 the command's first n bytes.
// Getters take the entry index; an index beyond kEntryCount reads as an all-zero entry.
class PollCommand {
public:
    using Table = EntryTable<6, 28>;
    using Entry = Table::Entry;
    static constexpr std::size_t kEntryCount = Table::kEntryCount;
    static constexpr std::size_t kEntrySize = Table::kEntrySize;
    // Where each part of an entry lies, and the bits within its bytes: the one layout that the
    // record's getters and the page's write image share.
    static constexpr std::size_t kSendPeriodOffset = 0; // two bytes, high byte first
    static constexpr std::size_t kReportCountOffset = 2;
    static constexpr std::size_t kTimingDelayOffset = 3;
    static constexpr std::size_t kFormatFlagsOffset = 4;
    static constexpr std::size_t kTemplateSelectionOffset = 5;
    static constexpr std::size_t kCommandLengthOffset = 6;
    static constexpr std::size_t kCommandOffset = 7;
    static constexpr std::size_t kMaxCommandLength = kEntrySize - kCommandOffset; // 21
    static constexpr std::uint8_t kDelayValueBits = 0x7F;
    static constexpr std::uint8_t kDelayMinutesBit = 0x80;
    static constexpr std::uint8_t kReportFormatBits = 0x03;
    static constexpr std::uint8_t kDownstreamBits = 0x0C;
    static constexpr unsigned kDownstreamShift = 2;
    static constexpr std::uint8_t kTimeStampBit = 0x10;
    static constexpr std::uint8_t kDeviceIdBit = 0x20;
    static constexpr std::uint8_t kFirmwareVersionBit = 0x40;

    // Copies at most kEntrySize bytes over the start of entry i; false when i is out of range.
    bool SetEntry(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return entries_.Set(i, bytes);
    }

    Entry GetEntry(std::uint8_t i) const { return entries_.Get(i); }
    std::uint16_t GetSendPeriod(std::uint8_t i) const;
    std::uint8_t GetReportCount(std::uint8_t i) const;
    std::uint8_t GetTimingDelay(std::uint8_t i) const;
    // Bits 0-1 report data format, bits 2-3 downstream processing.
    std::uint8_t GetFormatFlags(std::uint8_t i) const;
    bool GetTimeStampFlag(std::uint8_t i) const;       // bit 4 of the format flags
    bool GetDeviceIdFlag(std::uint8_t i) const;        // bit 5
    bool GetFirmwareVersionFlag(std::uint8_t i) const; // bit 6
    std::uint8_t GetTemplateSelection(std::uint8_t i) const;
    std::uint8_t GetCommandLength(std::uint8_t i) const;
    // Copies the command bytes into `output`: the stored length, cut to kMaxCommandLength and to
    // output.size(). Returns the number of bytes copied.
    std::size_t CopyCommand(std::uint8_t i, std::span<std::uint8_t> output) const;

    bool operator==(const PollCommand&) const = default;

private:
    Table entries_;
};

} // namespace kelsun
