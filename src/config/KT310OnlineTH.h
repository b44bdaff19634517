#pragma once

#include "config/EntryTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelsun {

// The reporting format of the KT310-C sensor. The head travels as one six-byte register image:
//   0-1 CollectPeriod (big-endian), 2 ReportFrequency, 3 reserved (always 0),
//   4 ReportFormat (bits 0-1 data format, bit 4 time stamp, bit 5 device ID, bit 6 firmware),
//   5 ReportExtras (bit 0 IMEI, bit 1 IMSI).
// Then five 20-byte attribute names, four 10-byte JSON key names (data field, time stamp,
// temperature, humidity) and five 32-byte attribute values (byte 0 value type, byte 1 zero,
// bytes 2-31 value text), each zero-padded text stored exactly as its register carries it.
class KT310OnlineTH {
public:
    static constexpr std::size_t kHeadSize = 6;
    // The bits of ReportFormat and ReportExtras: the one layout that the record's getters and the
    // page's head image share.
    static constexpr std::uint8_t kDataFormatBits = 0x03;
    static constexpr std::uint8_t kTimeStampBit = 0x10;
    static constexpr std::uint8_t kDeviceIdBit = 0x20;
    static constexpr std::uint8_t kFirmwareVersionBit = 0x40;
    static constexpr std::uint8_t kImeiBit = 0x01;
    static constexpr std::uint8_t kImsiBit = 0x02;
    using Head = std::array<std::uint8_t, kHeadSize>;
    using AttributeNames = EntryTable<5, 20>;
    using KeyNames = EntryTable<4, 10>;
    using AttributeValues = EntryTable<5, 32>;
    static constexpr std::size_t kAttributeCount = AttributeNames::kEntryCount;
    static constexpr std::size_t kAttributeNameSize = AttributeNames::kEntrySize;
    static constexpr std::size_t kKeyNameCount = KeyNames::kEntryCount;
    static constexpr std::size_t kKeyNameSize = KeyNames::kEntrySize;
    static constexpr std::size_t kAttributeValueSize = AttributeValues::kEntrySize;
    static_assert(AttributeValues::kEntryCount == kAttributeCount);

    // Takes the head image of a register reply. Accepted only with exactly kHeadSize bytes;
    // the reserved byte 3 is not taken. Returns whether it was accepted.
    bool SetHead(std::span<const std::uint8_t> image);
    // The head image as it is written to the sensor (reserved byte 0).
    Head GetHead() const;

    void SetCollectPeriod(std::uint16_t seconds) { collectPeriod_ = seconds; }
    void SetReportFrequency(std::uint8_t count) { reportFrequency_ = count; }
    void SetReportFormat(std::uint8_t format) { reportFormat_ = format; }
    void SetReportExtras(std::uint8_t extras) { reportExtras_ = extras; }

    // Each accepted only with an index below the entry count and exactly the entry size in
    // bytes; anything else leaves the entry unchanged and returns false.
    bool SetAttributeName(std::uint8_t i, std::span<const std::uint8_t> bytes);
    bool SetKeyName(std::uint8_t i, std::span<const std::uint8_t> bytes);
    bool SetAttributeValue(std::uint8_t i, std::span<const std::uint8_t> bytes);

    std::uint16_t GetCollectPeriod() const { return collectPeriod_; }
    std::uint8_t GetReportFrequency() const { return reportFrequency_; }
    std::uint8_t GetReportFormat() const { return reportFormat_; }
    std::uint8_t GetDataFormat() const;  // bits 0-1 of ReportFormat
    bool GetTimeStampFlag() const;       // bit 4 of ReportFormat
    bool GetDeviceIdFlag() const;        // bit 5
    bool GetFirmwareVersionFlag() const; // bit 6
    std::uint8_t GetReportExtras() const { return reportExtras_; }
    bool GetImeiFlag() const; // bit 0 of ReportExtras
    bool GetImsiFlag() const; // bit 1

    // Entries by index; an index beyond the count reads as all zero.
    AttributeNames::Entry GetAttributeName(std::uint8_t i) const { return names_.Get(i); }
    KeyNames::Entry GetKeyName(std::uint8_t i) const { return keys_.Get(i); }
    AttributeValues::Entry GetAttributeValue(std::uint8_t i) const { return values_.Get(i); }

    bool operator==(const KT310OnlineTH&) const = default;

private:
    std::uint16_t collectPeriod_ = 0;
    std::uint8_t reportFrequency_ = 0;
    std::uint8_t reserved_ = 0;
    std::uint8_t reportFormat_ = 0;
    std::uint8_t reportExtras_ = 0;
    AttributeNames names_;
    KeyNames keys_;
    AttributeValues values_;
};

} // namespace kelsun
