// Every field the table places in a register row must fit that row as the register tables define
// it, so that reading and writing by the table never reach past a row or mix two fields' bytes.

#include "protocol/ModbusCodes.h"
#include "protocol/RegisterTables.h"
#include "view/ConfigFields.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelsun {
namespace {

std::vector<ConfigField> PlacedFields() {
    std::vector<ConfigField> placed;
    for (const ConfigField& field : ConfigFields()) {
        if (field.stored.place != FieldPlace::None) {
            placed.push_back(field);
        }
    }
    return placed;
}

std::string Name(const ConfigField& field) {
    return std::string(ConfigKeyName(field.section, field.key));
}

// The registers of the field's row in every table it may reach: every port's row, or the row of
// every port in the broadcast table.
std::vector<RegisterEntry> RowsReached(const FieldRegister& stored) {
    std::vector<RegisterEntry> rows;
    switch (stored.place) {
    case FieldPlace::PortRow:
        for (const auto& port : PortRegisterTable) {
            rows.push_back(port.at(stored.row));
        }
        break;
    case FieldPlace::BroadcastRow:
        rows.push_back(BroadcastRegisterTable.at(stored.row));
        break;
    case FieldPlace::PortBroadcast:
        for (std::size_t port = 0; port < PortCount; ++port) {
            rows.push_back(BroadcastRegisterTable.at(stored.row + port));
        }
        break;
    case FieldPlace::None:
        break;
    }
    return rows;
}

// The bytes a fixed field takes in its row; nothing for a field that makes the whole row.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::optional<ByteRange> FixedBytes(const FieldRegister& stored, std::size_t rowBytes) {
    switch (stored.layout) {
    case RowLayout::Byte:
    case RowLayout::Bits:
        return ByteRange{stored.offset, stored.offset + 1U};
    case RowLayout::Word:
        return ByteRange{stored.offset, stored.offset + 2U};
    case RowLayout::Octets:
        return ByteRange{stored.offset, stored.offset + 4U};
    case RowLayout::Bytes:
        return ByteRange{stored.offset, rowBytes};
    case RowLayout::Text:
    case RowLayout::Counted:
        return std::nullopt;
    }
    return std::nullopt;
}

// A record member, where the field has one, must be the type the layout fills; a counted content
// must have one, since its page shows the record's copy.
bool MemberFitsLayout(const ConfigField& field) {
    const PortMember& member = field.stored.member;
    const bool none = std::holds_alternative<std::monostate>(member);
    switch (field.stored.layout) {
    case RowLayout::Byte:
    case RowLayout::Bits:
        return none || std::holds_alternative<std::uint8_t PortConfig::*>(member);
    case RowLayout::Word:
        return none || std::holds_alternative<std::uint16_t PortConfig::*>(member);
    case RowLayout::Octets:
        return none || std::holds_alternative<std::array<std::uint8_t, 4> PortConfig::*>(member);
    case RowLayout::Text:
        return none || std::holds_alternative<TextSlot PortConfig::*>(member);
    case RowLayout::Counted:
        return std::holds_alternative<CountedBytes PortConfig::*>(member);
    case RowLayout::Bytes:
        return field.encoding == FieldEncoding::DeviceId;
    }
    return false;
}

// The largest value the field's bytes can carry, for the kinds whose limit is a value.
std::uint32_t LargestStorable(const FieldRegister& stored) {
    switch (stored.layout) {
    case RowLayout::Bits:
        return static_cast<std::uint32_t>(stored.mask) >> std::countr_zero(stored.mask);
    case RowLayout::Word:
        return 0xFFFF;
    default:
        return 0xFF;
    }
}

TEST(ConfigFieldPlaces, EveryFieldFitsItsRowInEveryTable) {
    for (const ConfigField& field : PlacedFields()) {
        SCOPED_TRACE(Name(field));
        ASSERT_TRUE(field.shown.page >= 0) << "a placed field is shown on a page";
        EXPECT_TRUE(MemberFitsLayout(field));
        const std::vector<RegisterEntry> rows = RowsReached(field.stored);
        ASSERT_FALSE(rows.empty());
        for (const RegisterEntry& row : rows) {
            // Reading and writing by the table take the first table's width for every port.
            EXPECT_EQ(row.count, rows.front().count);
            EXPECT_NE(row.readFunction, ModbusFunction::NotSupported);
            EXPECT_NE(row.writeFunction, ModbusFunction::NotSupported);
        }
        const std::size_t rowBytes = rows.front().count * 2U;
        if (const auto bytes = FixedBytes(field.stored, rowBytes)) {
            EXPECT_LT(bytes->begin, bytes->end);
            EXPECT_LE(bytes->end, rowBytes);
        } else {
            EXPECT_EQ(field.stored.offset, 0);
            // A text and its two closing zero bytes, or a length byte, the content and its
            // closing zero byte.
            EXPECT_LE(field.limit + 2U, rowBytes);
        }
        if (field.encoding == FieldEncoding::Number) {
            EXPECT_LE(field.limit, LargestStorable(field.stored));
        }
        if (field.encoding == FieldEncoding::ListIndex) {
            EXPECT_LE(field.limit - 1U, LargestStorable(field.stored));
        }
        if (field.stored.layout == RowLayout::Bits) {
            EXPECT_NE(field.stored.mask, 0);
        }
    }
}

TEST(ConfigFieldPlaces, FieldsOfOneRowNeverShareBytesExceptDisjointBitsOfOneByte) {
    const std::vector<ConfigField> placed = PlacedFields();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const FieldRegister& a = placed[i].stored;
            const FieldRegister& b = placed[j].stored;
            if (a.place != b.place || a.row != b.row) {
                continue;
            }
            SCOPED_TRACE(Name(placed[i]) + " / " + Name(placed[j]));
            const std::size_t rowBytes = RowsReached(a).front().count * 2U;
            const auto first = FixedBytes(a, rowBytes);
            const auto second = FixedBytes(b, rowBytes);
            // A text or a counted content makes its row alone.
            ASSERT_TRUE(first && second);
            if (a.layout == RowLayout::Bits && b.layout == RowLayout::Bits &&
                a.offset == b.offset) {
                EXPECT_EQ(a.mask & b.mask, 0);
                continue;
            }
            EXPECT_TRUE(first->end <= second->begin || second->end <= first->begin);
        }
    }
}

} // namespace
} // namespace kelsun
