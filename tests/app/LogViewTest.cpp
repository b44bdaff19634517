#include "app/LogView.h"
#include "GuiTestSupport.h"
#include "monitor/TrafficLog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <thread>

namespace kelsun {
namespace {

class LogViewTest : public test::GuiTest {
protected:
    LogViewTest() {
        edit.resize(300, 100);
        edit.setReadOnly(true);
    }

    TrafficLog log{[] { return std::chrono::system_clock::time_point(std::chrono::hours(1)); }};
    QPlainTextEdit edit;
    LogView view{log, edit};
};

TEST_F(LogViewTest, AppendsOnlyWhatIsNewAndKeepsTheSelection) {
    log.LogLine("first");
    view.Refresh();
    QTextCursor selection(edit.document());
    selection.setPosition(1);
    selection.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(selection);

    log.LogLine("second");
    view.Refresh();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("\nfirst\nsecond"));
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("fir"));
}

TEST_F(LogViewTest, ShowsTheLogAnewAfterItWasCleared) {
    log.LogLine("old");
    view.Refresh();
    log.ClearLog();
    log.Append("new");
    view.Refresh();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("new"));
}

TEST_F(LogViewTest, LineEndSplitBetweenRefreshesGivesOneLineBreak) {
    log.Append("a\r");
    view.Refresh();
    log.Append("\nb");
    view.Refresh();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(LogViewTest, StaysScrolledToTheEnd) {
    for (int i = 0; i < 200; ++i) {
        log.LogLine("line");
    }
    view.Refresh();
    EXPECT_GT(edit.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
}

TEST_F(LogViewTest, ReceiveSideRequestsMergeIntoOneQueuedRefresh) {
    std::thread receiver([this] {
        const std::uint8_t chunk[] = {0x01, 0x03};
        for (int i = 0; i < 3; ++i) {
            log.LogReceiveChunk(chunk, i == 0);
            view.RequestRefresh();
        }
    });
    receiver.join();
    EXPECT_TRUE(edit.toPlainText().isEmpty()); // nothing shown until the GUI thread runs
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("\n[09:00:00.000]收←◆ 010301030103"));
}

} // namespace
} // namespace kelsun
