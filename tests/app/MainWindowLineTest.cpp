/*
 * Drives the main window's configuration menu with a simulated device on the first of two listed
 * ports. The test opens that port, triggers the menu item twice and reads the port list of the
 * line window this produces. It then closes the port in the main window and reads the same list
 * again.
 */
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "app/LineWindow.h"
#include "sim/DeviceSimulator.h"
#include "view/MainWindowControls.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

class MainWindowLineTest : public test::GuiTest {};

// Matches the whole caption, ellipsis included, and returns null when no item has it, so callers
// assert the result before triggering it.
QAction* MenuAction(CKelsunDlg& window, const QString& text) {
    auto* button = qobject_cast<QPushButton*>(window.Control(MainControl::ConfigFileButton));
    for (QAction* action : button->menu()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(MainWindowLineTest, TheConfigFileMenuOpensOneLineWindowThatLeavesOutTheOpenPort) {
    std::string error;
    const auto device = DeviceSimulator::Start({}, error);
    ASSERT_NE(device, nullptr) << error;
    test::FakePortEnumerator ports;
    ports.ports =
        std::vector<PortEntry>{{"ttyUSB0", device->PortPath()}, {"ttyUSB1", "/dev/absent"}};
    test::RecordingPrompt prompt;
    CKelsunDlg window(test::Services(prompt, "/nonexistent", &ports), LaunchOptions{});
    window.show();
    QTest::mouseClick(window.Control(MainControl::OpenPortButton), Qt::LeftButton);
    ASSERT_TRUE(window.PortOpen());

    QAction* open = MenuAction(window, QStringLiteral("产线模式…"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    // The second trigger has to find the window made by the first one; a second window would make
    // the count below 2.
    open->trigger();
    const auto lineWindows = window.findChildren<CLineWindow*>();
    ASSERT_EQ(lineWindows.size(), 1);
    EXPECT_TRUE(lineWindows[0]->isVisible());
    const auto* list = lineWindows[0]->findChild<QListWidget*>(QStringLiteral("listPorts"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ttyUSB0（主窗口正在使用）"));
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsUserCheckable);

    // Closed in the main window, the port can be a station.
    QTest::mouseClick(window.Control(MainControl::OpenPortButton), Qt::LeftButton);
    ASSERT_FALSE(window.PortOpen());
    // `list` still points into the window opened earlier, so the entry must change in place,
    // without reopening the window.
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ttyUSB0"));
}

} // namespace
} // namespace kelsun
