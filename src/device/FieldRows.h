#pragma once

#include "device/RowWrites.h"
#include "protocol/RegisterRows.h"
#include "view/ConfigFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {

class DeviceConfig;
class PageAccess;

// A register row that holds fixed fields of a page.
struct FieldRow {
    FieldPlace place = FieldPlace::None;
    std::size_t row = 0;

    bool operator==(const FieldRow&) const = default;
};

// The rows the pages' own steps name: the Basic page's rows around its device ID and work mode,
// the Network page's registration content and the rows around which its protocol goes twice.
inline constexpr FieldRow kDeviceIdRow{FieldPlace::BroadcastRow, BroadcastRow::DeviceId};
inline constexpr FieldRow kSlaveAddressRow{FieldPlace::PortBroadcast,
                                           BroadcastRow::SlaveAddressFirst};
inline constexpr FieldRow kSerialRow{FieldPlace::PortRow, PortRow::SerialParameters};
inline constexpr FieldRow kProtocolRow{FieldPlace::PortRow, PortRow::NetworkProtocol};
inline constexpr FieldRow kServerPortRow{FieldPlace::PortRow, PortRow::NetworkPort};
inline constexpr FieldRow kRegistrationContentRow{FieldPlace::PortRow, PortRow::NetRegPkgContent};
inline constexpr std::array kBasicStepRows{kDeviceIdRow, kSlaveAddressRow, kSerialRow};

// The fields of page `pageIndex` that the device keeps at `row`, in key order.
std::vector<ConfigField> FieldsAtRow(int pageIndex, FieldRow row);

// Every row that holds a field of the page, in the key order of its first field.
std::vector<FieldRow> PageFieldRows(int pageIndex);

// The page's rows in key order but those in `named` (the rows its own steps take, in their own
// order): a field added in a row of its own is read and written after them.
std::vector<FieldRow> FieldRowsBesides(int pageIndex, std::span<const FieldRow> named);

// How many bytes the row has on the device: its registers' bytes, the same in every port's table.
std::size_t FieldRowWidth(FieldRow row);

// The fewest bytes of a reply that hold every one of `fields`; a shorter reply is invalid.
std::size_t FieldsReplySize(std::span<const ConfigField> fields, std::size_t rowWidth);

// The row's bytes as the page's controls give them. A text or counted content makes the whole
// row, its length varying with it; fixed fields fill `rowWidth` bytes. The controls must have
// passed their checks (FieldsWritable): a value that fails its rule here goes out as zero.
std::vector<std::uint8_t> ComposeFieldRow(std::span<const ConfigField> fields,
                                          const PageAccess& page, std::size_t rowWidth);

// The record's copies of `fields` from the row's bytes (a byte of several boxes is kept whole).
void StoreFieldRow(std::span<const ConfigField> fields, std::span<const std::uint8_t> data,
                   DeviceConfig& record);

// The page's controls from the row's bytes; contents as the record took them (StoreFieldRow
// first).
void ShowFieldRow(std::span<const ConfigField> fields, std::span<const std::uint8_t> data,
                  const DeviceConfig& record, PageAccess& page);

// Reads the row once, then keeps its fields in the record and shows them on the page. A missing
// or short reply is reported (page and row) and gives false.
bool ReadFieldRow(DeviceSession& session, int pageIndex, FieldRow row);

// The reply of a row read another way (an optional row), kept and shown as ReadFieldRow does.
void TakeFieldRow(DeviceSession& session, int pageIndex, FieldRow row,
                  std::span<const std::uint8_t> data);

// The row's write from the page's controls; acknowledged, it stores its fields in the record.
RowWrite FieldRowWrite(const DeviceSession& session, int pageIndex, FieldRow row);

} // namespace kelsun
