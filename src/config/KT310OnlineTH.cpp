/*
 * Converts between the six-byte head image and separate fields, and guards the entry tables.
 * SetHead and GetHead use the same offsets, so a layout change reaches both. The flag getters test
 * the stored format bytes on each call and so follow SetHead as well as the single-field setters.
 */
#include "config/KT310OnlineTH.h"

#include "common/BigEndian.h"

namespace kelsun {

namespace {
constexpr std::size_t kCollectPeriodOffset = 0;
constexpr std::size_t kReportFrequencyOffset = 2;
constexpr std::size_t kReservedOffset = 3;
constexpr std::size_t kReportFormatOffset = 4;
constexpr std::size_t kReportExtrasOffset = 5;
static_assert(kReportExtrasOffset + 1 == KT310OnlineTH::kHeadSize);

// Table::Set alone would accept a short buffer and keep the old tail of the entry, mixing two
// texts. The exact size rules that out, and Set then refuses a bad index.
template <typename Table>
bool SetExactEntry(Table& table, std::uint8_t i, std::span<const std::uint8_t> bytes) {
    return bytes.size() == Table::kEntrySize && table.Set(i, bytes);
}
} // namespace

bool KT310OnlineTH::SetHead(std::span<const std::uint8_t> image) {
    // Checked before the first assignment, so a refused image changes no field and the reads below
    // stay within it.
    if (image.size() != kHeadSize) {
        return false;
    }
    collectPeriod_ = ReadU16BE(&image[kCollectPeriodOffset]);
    reportFrequency_ = image[kReportFrequencyOffset];
    reportFormat_ = image[kReportFormatOffset];
    reportExtras_ = image[kReportExtrasOffset];
    return true;
}

KT310OnlineTH::Head KT310OnlineTH::GetHead() const {
    Head head{};
    WriteU16BE(&head[kCollectPeriodOffset], collectPeriod_);
    head[kReportFrequencyOffset] = reportFrequency_;
    // SetHead skips byte 3 and reserved_ has no setter, so this writes 0 even after an image that
    // carried something else there.
    head[kReservedOffset] = reserved_;
    head[kReportFormatOffset] = reportFormat_;
    head[kReportExtrasOffset] = reportExtras_;
    return head;
}

bool KT310OnlineTH::SetAttributeName(std::uint8_t i, std::span<const std::uint8_t> bytes) {
    return SetExactEntry(names_, i, bytes);
}

bool KT310OnlineTH::SetKeyName(std::uint8_t i, std::span<const std::uint8_t> bytes) {
    return SetExactEntry(keys_, i, bytes);
}

bool KT310OnlineTH::SetAttributeValue(std::uint8_t i, std::span<const std::uint8_t> bytes) {
    return SetExactEntry(values_, i, bytes);
}

std::uint8_t KT310OnlineTH::GetDataFormat() const {
    // A ReportFormat of 0x31 gives 1 here, with the time stamp and device ID flags set and the
    // firmware flag clear.
    return reportFormat_ & kDataFormatBits;
}

bool KT310OnlineTH::GetTimeStampFlag() const {
    return (reportFormat_ & kTimeStampBit) != 0;
}

bool KT310OnlineTH::GetDeviceIdFlag() const {
    return (reportFormat_ & kDeviceIdBit) != 0;
}

bool KT310OnlineTH::GetFirmwareVersionFlag() const {
    return (reportFormat_ & kFirmwareVersionBit) != 0;
}

bool KT310OnlineTH::GetImeiFlag() const {
    return (reportExtras_ & kImeiBit) != 0;
}

bool KT310OnlineTH::GetImsiFlag() const {
    return (reportExtras_ & kImsiBit) != 0;
}

} // namespace kelsun
