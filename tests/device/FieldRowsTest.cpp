// A page's fields composed into their register rows come back to the same controls, so that
// every field of a shared row keeps its own bytes and bits.

#include "device/FieldRows.h"
#include "config/DeviceConfig.h"
#include "device/FieldChecks.h"
#include "models/PageTable.h"
#include "view/MapPageAccess.h"
#include "view/TransModeControls.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kelsun {
namespace {

constexpr std::array kFixedPages{kPageBasic, kPageNetwork, kPageMqtt, kPageTransMode};

// One value set for every field: the largest each allows, or the smallest.
enum class Extreme : std::uint8_t { Largest, Smallest };

void Fill(const ConfigField& field, Extreme extreme, PageAccess& page) {
    const bool largest = extreme == Extreme::Largest;
    const int control = field.shown.control;
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        page.SetComboIndex(control, largest ? static_cast<int>(field.limit) - 1 : 0);
        return;
    case FieldEncoding::Check:
        page.SetChecked(control, largest);
        return;
    case FieldEncoding::Number:
        page.SetText(control, GbkText(std::to_string(largest ? field.limit : field.minimum)));
        return;
    case FieldEncoding::Ipv4:
        page.SetText(control, GbkText(largest ? "255.254.253.252" : "0.0.0.1"));
        return;
    case FieldEncoding::Text:
        page.SetText(control, GbkText(std::string(largest ? field.limit : 1, 'q')));
        return;
    case FieldEncoding::HexContent:
        page.SetChecked(field.shown.hexBox, true);
        page.SetText(control, GbkText(largest ? std::string(2 * field.limit, 'E') : ""));
        return;
    case FieldEncoding::DeviceId:
        page.SetText(control, GbkText(largest ? "FEDCBA98" : "00000001"));
        return;
    default:
        return;
    }
}

void ExpectSameControl(const ConfigField& field, const PageAccess& sent, const PageAccess& shown) {
    const int control = field.shown.control;
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        EXPECT_EQ(shown.ComboIndex(control), sent.ComboIndex(control));
        return;
    case FieldEncoding::Check:
        EXPECT_EQ(shown.Checked(control), sent.Checked(control));
        return;
    case FieldEncoding::HexContent:
        EXPECT_TRUE(shown.Checked(field.shown.hexBox));
        EXPECT_EQ(shown.Text(control), sent.Text(control));
        return;
    default:
        EXPECT_EQ(shown.Text(control), sent.Text(control));
        return;
    }
}

TEST(FieldRows, EveryPageFieldComesBackFromTheRowItIsWrittenIn) {
    for (const int page : kFixedPages) {
        for (const Extreme extreme : {Extreme::Largest, Extreme::Smallest}) {
            MapPageAccess sent;
            for (const FieldRow& row : PageFieldRows(page)) {
                for (const ConfigField& field : FieldsAtRow(page, row)) {
                    Fill(field, extreme, sent);
                }
            }
            ASSERT_FALSE(FindFieldProblem(sent, PageFieldRules(page)));
            MapPageAccess shown;
            DeviceConfig record;
            ASSERT_TRUE(record.SetCOM_NO(1));
            for (const FieldRow& row : PageFieldRows(page)) {
                const std::vector<ConfigField> fields = FieldsAtRow(page, row);
                const std::size_t width = FieldRowWidth(row);
                const std::vector<std::uint8_t> data = ComposeFieldRow(fields, sent, width);
                EXPECT_GE(data.size(), FieldsReplySize(fields, width));
                StoreFieldRow(fields, data, record);
                ShowFieldRow(fields, data, record, shown);
                for (const ConfigField& field : fields) {
                    SCOPED_TRACE(std::string(ConfigKeyName(field.section, field.key)) +
                                 (extreme == Extreme::Largest ? " largest" : " smallest"));
                    ExpectSameControl(field, sent, shown);
                }
            }
            // The record took every row for the selected port only.
            DeviceConfig other = record;
            ASSERT_TRUE(other.SetCOM_NO(0));
            EXPECT_EQ(other.SelectedPort(), PortConfig{});
        }
    }
}

// A field that no code besides the field table uses needs no record member: read and written
// without one, it still comes back from its row, and the record keeps nothing of it. (A counted
// content is shown from the record's copy and keeps its member; loading, saving and comparing go
// by the page's controls and never touch the record.)
TEST(FieldRows, AFieldWithoutARecordMemberComesBackFromItsRow) {
    for (const int page : kFixedPages) {
        for (const FieldRow& row : PageFieldRows(page)) {
            for (ConfigField field : FieldsAtRow(page, row)) {
                if (field.stored.layout == RowLayout::Counted ||
                    field.stored.layout == RowLayout::Bytes) {
                    continue;
                }
                field.stored.member = std::monostate{};
                for (const Extreme extreme : {Extreme::Largest, Extreme::Smallest}) {
                    SCOPED_TRACE(std::string(field.name) +
                                 (extreme == Extreme::Largest ? " largest" : " smallest"));
                    MapPageAccess sent;
                    Fill(field, extreme, sent);
                    const std::vector<std::uint8_t> data =
                        ComposeFieldRow({&field, 1}, sent, FieldRowWidth(row));
                    DeviceConfig record;
                    ASSERT_TRUE(record.SetCOM_NO(1));
                    const DeviceConfig untouched = record;
                    StoreFieldRow({&field, 1}, data, record);
                    EXPECT_EQ(record.SelectedPort(), untouched.SelectedPort());
                    MapPageAccess shown;
                    ShowFieldRow({&field, 1}, data, record, shown);
                    ExpectSameControl(field, sent, shown);
                }
            }
        }
    }
}

TEST(FieldRows, AListWithoutSelectionNeverSetsTheBoxesSharingItsByte) {
    const FieldRow row{FieldPlace::PortRow, PortRow::TransferMode};
    MapPageAccess page; // nothing selected, no box ticked
    const std::vector<std::uint8_t> data =
        ComposeFieldRow(FieldsAtRow(kPageTransMode, row), page, FieldRowWidth(row));
    ASSERT_EQ(data.size(), 2U);
    EXPECT_EQ(data[0] & 0xF0, 0);
}

// A field named in the page's messages is checked before writing: its encoding has a rule.
TEST(FieldRows, EveryLabelledFieldHasARule) {
    for (const ConfigField& field : ConfigFields()) {
        if (!field.shown.label.empty()) {
            EXPECT_TRUE(RuleOf(field)) << ConfigKeyName(field.section, field.key);
        }
    }
}

} // namespace
} // namespace kelsun
