#include "device/FieldRows.h"

#include "common/BigEndian.h"
#include "common/DecimalText.h"
#include "common/HexText.h"
#include "common/IpAddressText.h"
#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/FieldChecks.h"
#include "device/RowRead.h"
#include "models/PageTable.h"
#include "protocol/RegisterTables.h"
#include "view/GbkDigits.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <type_traits>
#include <variant>

namespace kelsun {
namespace {

using Data = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kIpv4Size = 4;

bool OnPage(const ConfigField& field, int pageIndex) {
    return field.shown.page == pageIndex && field.stored.place != FieldPlace::None;
}

// A section may also list fields of other pages or without a register, so callers still filter
// with OnPage.
std::span<const ConfigField> PageSectionFields(int pageIndex) {
    return SectionFields(PageSections.at(static_cast<std::size_t>(pageIndex)));
}

// A field's bits as a value of their own: a list index or a box in part of a byte.
std::uint32_t FromBits(const FieldRegister& stored, std::uint8_t byte) {
    // With mask 0x0C, byte 0x0B keeps 0x08, and the shift by the mask's two low zero bits gives 2.
    return static_cast<std::uint32_t>(byte & stored.mask) >> std::countr_zero(stored.mask);
}
// The inverse of FromBits. The mask is applied after the shift, so a value too wide for its bits
// cannot spill into a neighbour's: with mask 0x0C, 5 becomes 0x14 and then 0x04.
std::uint8_t ToBits(const FieldRegister& stored, std::uint32_t value) {
    return static_cast<std::uint8_t>((value << std::countr_zero(stored.mask)) & stored.mask);
}

// The value of a field kept in a byte, its bits or a word, as its control holds it.
std::uint32_t ControlValue(const ConfigField& field, const PageAccess& page) {
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        // A list without a selection gives 0xFF, which the device ignores.
        return static_cast<std::uint8_t>(page.ComboIndex(field.shown.control));
    case FieldEncoding::Check:
        return page.Checked(field.shown.control) ? 1 : 0;
    // The text goes through the field's rule, so a number out of range gives 0 and not its low
    // bits: 70000 in a field limited to 65535 would otherwise go out as 4464.
    case FieldEncoding::Number: {
        const std::optional<FieldRule> rule = RuleOf(field);
        return rule ? NumberFieldValue(page, *rule).value_or(0) : 0;
    }
    // Other encodings have no single number; PlaceField and ComposeFieldRow take their text by
    // layout.
    default:
        return 0;
    }
}

void ShowValue(const ConfigField& field, std::uint32_t value, PageAccess& page) {
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        page.SetComboIndex(field.shown.control, static_cast<int>(value));
        return;
    case FieldEncoding::Check:
        page.SetChecked(field.shown.control, value != 0);
        return;
    case FieldEncoding::Number:
        page.SetText(field.shown.control, DecimalGbkText(value));
        return;
    default:
        return;
    }
}

GbkText Ipv4Text(Data octets) {
    std::string text;
    for (const std::uint8_t octet : octets) {
        text += (text.empty() ? "" : ".") + DecimalText(octet);
    }
    return GbkText(text);
}

GbkText ContentHex(const CountedBytes& counted) {
    std::array<std::uint8_t, CountedBytes::kCapacity> content{};
    return HexGbkText(Data(content).first(counted.CopyContent(content)));
}

// A text goes out with two zero bytes after it.
Bytes TextRow(const GbkText& text) {
    Bytes data(text.Bytes().begin(), text.Bytes().end());
    data.insert(data.end(), 2, 0);
    return data;
}

// A content goes out as its length byte m, the m bytes and one zero byte to complete the last
// register (an odd last byte is not sent).
Bytes CountedRow(const ConfigField& field, const PageAccess& page) {
    // AA BB CC gives 03 AA BB CC 00. A text that breaks its rule counts as empty and gives 00 00.
    const std::optional<FieldRule> rule = RuleOf(field);
    Bytes data = rule ? HexFieldValue(page, *rule).value_or(Bytes{}) : Bytes{};
    data.insert(data.begin(), static_cast<std::uint8_t>(data.size()));
    data.push_back(0);
    return data;
}

// Places a fixed field in the row; the row's width holds it (checked against the register
// tables by the table's test).
void PlaceField(const ConfigField& field, const PageAccess& page, Bytes& row) {
    const FieldRegister& stored = field.stored;
    std::uint8_t* at = row.data() + stored.offset;
    switch (stored.layout) {
    case RowLayout::Byte:
        *at = static_cast<std::uint8_t>(ControlValue(field, page));
        return;
    case RowLayout::Bits:
        *at = static_cast<std::uint8_t>(*at | ToBits(stored, ControlValue(field, page)));
        return;
    case RowLayout::Word:
        WriteU16BE(at, static_cast<std::uint16_t>(ControlValue(field, page)));
        return;
    case RowLayout::Octets: {
        if (const auto octets = IpAddressOctets(page.Text(field.shown.control).Bytes())) {
            std::copy(octets->begin(), octets->end(), at);
        }
        return;
    }
    case RowLayout::Bytes: {
        const std::string text = page.Text(field.shown.control).Bytes();
        if (text.size() == 2 * (row.size() - stored.offset) && IsHexText(text)) {
            HexTextToBytes(text, at);
        }
        return;
    }
    case RowLayout::Text:
    case RowLayout::Counted:
        return;
    }
}

// Indexes the data without a length check, so the data must reach the field's end as
// FieldsReplySize counts it.
void StoreField(const ConfigField& field, Data data, DeviceConfig& record) {
    const std::size_t offset = field.stored.offset;
    // The device ID is set through the record itself, not through a member of the selected port,
    // and takes everything from its offset on.
    if (field.encoding == FieldEncoding::DeviceId) {
        record.SetDevice_ID(data.subspan(offset));
        return;
    }
    PortConfig& port = record.SelectedPort();
    // The type of the member pointer decides how many bytes are taken and how: one byte, a
    // big-endian word (01 F6 is 502), four octets, or the whole row. A field with std::monostate
    // has no member, so nothing is stored for it.
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, std::uint8_t PortConfig::*>) {
                port.*member = data[offset];
            } else if constexpr (std::is_same_v<Member, std::uint16_t PortConfig::*>) {
                port.*member = ReadU16BE(data.data() + offset);
            } else if constexpr (std::is_same_v<Member,
                                                std::array<std::uint8_t, 4> PortConfig::*>) {
                std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), kIpv4Size,
                            (port.*member).begin());
            } else if constexpr (!std::is_same_v<Member, std::monostate>) {
                // CountedBytes and TextSlot take the row as it arrived.
                (port.*member).Assign(data);
            }
        },
        field.stored.member);
}

void ShowField(const ConfigField& field, Data data, const DeviceConfig& record, PageAccess& page) {
    const FieldRegister& stored = field.stored;
    const int control = field.shown.control;
    switch (stored.layout) {
    case RowLayout::Byte:
        ShowValue(field, data[stored.offset], page);
        return;
    case RowLayout::Bits:
        ShowValue(field, FromBits(stored, data[stored.offset]), page);
        return;
    case RowLayout::Word:
        ShowValue(field, ReadU16BE(data.data() + stored.offset), page);
        return;
    case RowLayout::Octets:
        page.SetText(control, Ipv4Text(data.subspan(stored.offset, kIpv4Size)));
        return;
    case RowLayout::Text:
        page.SetText(control, TextUpToZero(data));
        return;
    case RowLayout::Counted:
        if (const auto* member = std::get_if<CountedBytes PortConfig::*>(&stored.member)) {
            page.SetChecked(field.shown.hexBox, true);
            page.SetText(control, ContentHex(record.SelectedPort().**member));
        }
        return;
    case RowLayout::Bytes:
        page.SetText(control, HexGbkText(record.GetDevice_ID()));
        return;
    }
}

// One past the last byte the field needs in a reply: a word at offset 2 ends at 4.
std::size_t FieldEnd(const ConfigField& field, std::size_t rowWidth) {
    const std::size_t offset = field.stored.offset;
    switch (field.stored.layout) {
    case RowLayout::Byte:
    case RowLayout::Bits:
        return offset + 1;
    case RowLayout::Word:
        return offset + 2;
    case RowLayout::Octets:
        return offset + kIpv4Size;
    case RowLayout::Bytes:
        return rowWidth;
    // The length varies with the content, so only one byte can be demanded.
    case RowLayout::Text:
    case RowLayout::Counted:
        return 1;
    }
    return rowWidth;
}

bool VariesInLength(const ConfigField& field) {
    return field.stored.layout == RowLayout::Text || field.stored.layout == RowLayout::Counted;
}

// A port broadcast row is the first port's; the current port's is that many rows on.
std::size_t RowNumber(const DeviceSession& session, FieldRow row) {
    // If the first port's row is 10 and GetCOM_NO() is 2, the row is 12. Port rows keep their
    // number, as they are addressed in a port's own table.
    return row.place == FieldPlace::PortBroadcast ? row.row + session.record.GetCOM_NO() : row.row;
}

} // namespace

// Returns copies, which lets FieldRowWrite keep them in its callback.
std::vector<ConfigField> FieldsAtRow(int pageIndex, FieldRow row) {
    std::vector<ConfigField> fields;
    for (const ConfigField& field : PageSectionFields(pageIndex)) {
        if (OnPage(field, pageIndex) && FieldRow{field.stored.place, field.stored.row} == row) {
            fields.push_back(field);
        }
    }
    return fields;
}

// Fields sharing a row name it once, at the place of the first; the linear search keeps that
// order.
std::vector<FieldRow> PageFieldRows(int pageIndex) {
    std::vector<FieldRow> rows;
    for (const ConfigField& field : PageSectionFields(pageIndex)) {
        const FieldRow row{field.stored.place, field.stored.row};
        if (OnPage(field, pageIndex) && std::find(rows.begin(), rows.end(), row) == rows.end()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Erasing keeps the order of the rows that stay; a named row the page does not have changes
// nothing.
std::vector<FieldRow> FieldRowsBesides(int pageIndex, std::span<const FieldRow> named) {
    std::vector<FieldRow> rows = PageFieldRows(pageIndex);
    std::erase_if(rows, [named](const FieldRow& row) {
        return std::find(named.begin(), named.end(), row) != named.end();
    });
    return rows;
}

std::size_t FieldRowWidth(FieldRow row) {
    switch (row.place) {
    case FieldPlace::PortRow:
        return PortRegisterTable.front().at(row.row).count * DeviceConfig::kRegisterSize;
    case FieldPlace::BroadcastRow:
    // Looked up at the first port's row, without the shift of RowNumber, so the rows of all ports
    // must have the same register count.
    case FieldPlace::PortBroadcast:
        return BroadcastRegisterTable.at(row.row).count * DeviceConfig::kRegisterSize;
    case FieldPlace::None:
        return 0;
    }
    return 0;
}

// Starting at 1 means an empty reply never suffices, even without fields. A byte at 0 and a word
// at 2 need 4 bytes.
std::size_t FieldsReplySize(std::span<const ConfigField> fields, std::size_t rowWidth) {
    std::size_t size = 1;
    for (const ConfigField& field : fields) {
        size = std::max(size, FieldEnd(field, rowWidth));
    }
    return size;
}

std::vector<std::uint8_t> ComposeFieldRow(std::span<const ConfigField> fields,
                                          const PageAccess& page, std::size_t rowWidth) {
    // The first field of varying length makes the whole row; any other field at that row would not
    // be sent.
    const auto varying = std::find_if(fields.begin(), fields.end(), VariesInLength);
    if (varying != fields.end()) {
        return varying->stored.layout == RowLayout::Text
                   ? TextRow(page.Text(varying->shown.control))
                   : CountedRow(*varying, page);
    }
    // Starts as zeros, so bytes no field covers go out as zero and the bits can be added with OR.
    Bytes row(rowWidth);
    for (const ConfigField& field : fields) {
        PlaceField(field, page, row);
    }
    return row;
}

void StoreFieldRow(std::span<const ConfigField> fields, std::span<const std::uint8_t> data,
                   DeviceConfig& record) {
    for (const ConfigField& field : fields) {
        StoreField(field, data, record);
    }
}

void ShowFieldRow(std::span<const ConfigField> fields, std::span<const std::uint8_t> data,
                  const DeviceConfig& record, PageAccess& page) {
    for (const ConfigField& field : fields) {
        ShowField(field, data, record, page);
    }
}

bool ReadFieldRow(DeviceSession& session, int pageIndex, FieldRow row) {
    const std::vector<ConfigField> fields = FieldsAtRow(pageIndex, row);
    const RowSource source =
        row.place == FieldPlace::PortRow ? RowSource::Port : RowSource::Broadcast;
    const auto data = ReadPageRow(session, pageIndex, source, RowNumber(session, row),
                                  FieldsReplySize(fields, FieldRowWidth(row)));
    // On a failed read, neither the record nor the page has been touched.
    if (!data) {
        return false;
    }
    StoreFieldRow(fields, *data, session.record);
    ShowFieldRow(fields, *data, session.record, session.view.Page(pageIndex));
    return true;
}

// The length is not checked here: the caller must pass at least FieldsReplySize bytes for this
// row's fields.
void TakeFieldRow(DeviceSession& session, int pageIndex, FieldRow row,
                  std::span<const std::uint8_t> data) {
    const std::vector<ConfigField> fields = FieldsAtRow(pageIndex, row);
    StoreFieldRow(fields, data, session.record);
    ShowFieldRow(fields, data, session.record, session.view.Page(pageIndex));
}

// The bytes and the row number are fixed here, so later edits on the page do not change this
// write. The callback stores into the port the record has selected when it runs, so the selection
// must not change in between.
RowWrite FieldRowWrite(const DeviceSession& session, int pageIndex, FieldRow row) {
    std::vector<ConfigField> fields = FieldsAtRow(pageIndex, row);
    Bytes data = ComposeFieldRow(fields, session.view.Page(pageIndex), FieldRowWidth(row));
    const RowTarget target =
        row.place == FieldPlace::PortRow ? RowTarget::Port : RowTarget::Broadcast;
    // The callback owns its fields and a copy of the bytes, and so does not depend on the session
    // or the page. The record receives exactly what was sent.
    return {target, RowNumber(session, row), data,
            [fields = std::move(fields), data](DeviceConfig& record) {
                StoreFieldRow(fields, data, record);
            }};
}

} // namespace kelsun
