#include "app/DifferencesDialog.h"

#include "GuiTestSupport.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

namespace kelsun {
namespace {

// A long value (a topic, a registration content) must not push the device's column out of the
// dialog: the technician compares the two values side by side.
TEST(DifferencesDialog, TheDevicesColumnStaysInViewBesideALongValue) {
    test::GuiApp();
    const std::vector<ConfigDifference> differences{
        {"MQTT", "发布主题", GbkText{std::string(200, 'a')}, GbkText{"short"}},
        {"基本", "设备地址", GbkText{"1"}, GbkText{"2"}}};
    DifferencesDialog dialog(QStringLiteral("与设备比较"), differences, nullptr);
    dialog.show();
    QTableWidget& table = dialog.Table();
    const QHeaderView& header = *table.horizontalHeader();
    const int deviceColumnEnd = header.sectionViewportPosition(3) + header.sectionSize(3);
    EXPECT_LE(deviceColumnEnd, table.viewport()->width());
    EXPECT_GE(header.sectionSize(3),
              header.fontMetrics().horizontalAdvance(QStringLiteral("short")));
    EXPECT_EQ(table.item(0, 2)->toolTip().size(), 200);
}

} // namespace
} // namespace kelsun
