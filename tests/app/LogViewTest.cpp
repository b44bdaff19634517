#include "app/LogView.h"
#include "GuiTestSupport.h"
#include "monitor/TrafficLog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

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

// What the view shows with its line breaks left out, against the log's text without its line
// ends: equal when not a byte is lost or added, wherever the view breaks its lines.
QString WithoutLineBreaks(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

int LongestLine(const QTextDocument& document) {
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

TEST_F(LogViewTest, ABurstIsShownInStepsBetweenWhichTheWindowAnswers) {
    const std::vector<std::uint8_t> burst(LogView::kRefreshBytes, 0xA5); // twice that in hex
    log.LogReceiveChunk(burst, true);
    view.Refresh();
    const int firstStep = edit.document()->characterCount();
    EXPECT_LE(firstStep, static_cast<int>(LogView::kRefreshBytes) + 100);
    EXPECT_LT(firstStep, static_cast<int>(log.Text().size()));
    for (int step = 0; step < 4; ++step) { // the rest comes in further queued refreshes
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(WithoutLineBreaks(edit.toPlainText()),
              WithoutLineBreaks(QString::fromStdString(log.Text())));
}

TEST_F(LogViewTest, AGaplessStreamContinuesOnBoundedLinesWithoutLosingABit) {
    // One receive record that never ends, refreshed after each chunk: the control's last line
    // never passes the bound, so each refresh lays out a bounded line.
    const std::array<std::uint8_t, 7> chunk{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
    log.LogReceiveChunk(chunk, true);
    for (int i = 0; i < 800; ++i) {
        log.LogReceiveChunk(chunk, false);
        view.Refresh();
    }
    log.LogStatus("停止");
    view.Refresh();
    EXPECT_EQ(WithoutLineBreaks(edit.toPlainText()),
              WithoutLineBreaks(QString::fromStdString(log.Text())));
    EXPECT_EQ(LongestLine(*edit.document()), LogView::kDisplayLineLength);
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("\n\n[09:00:00.000]收←◆ 停止")));
}

// Lines, then a stream of `streamChunks` chunks that never ends its record, then lines again;
// `check(phase, i)` after each.
template <typename Check>
void FeedLinesAStreamAndLinesAgain(TrafficLog& log, int streamChunks, const Check& check) {
    const std::array<std::uint8_t, 2> chunk{0x5A, 0xA5};
    for (int i = 0; i < 1500; ++i) {
        log.LogLine("第 " + std::to_string(i) + " 行");
        check("lines ", i);
    }
    log.LogReceiveChunk(chunk, true);
    for (int i = 0; i < streamChunks; ++i) {
        log.LogReceiveChunk(chunk, false);
        check("stream ", i);
    }
    for (int i = 0; i < 2000; ++i) {
        log.LogLine("line " + std::to_string(i));
        check("lines again ", i);
    }
}

TEST_F(LogViewTest, TrimsRemoveTheDroppedLinesInsteadOfShowingTheLogAnew) {
    // A small log trimmed many times: through lines, a stream cut inside its line, and lines
    // again. The control only ever loses its top and gains the new text, and it shows the log.
    TrafficLog small{[] { return std::chrono::system_clock::time_point(); }, 16 * 1024};
    QPlainTextEdit edit;
    LogView view{small, edit};
    int largestInsert = 0;
    QObject::connect(edit.document(), &QTextDocument::contentsChange,
                     [&](int, int, int added) { largestInsert = std::max(largestInsert, added); });
    const auto check = [&](const char* phase, int i) {
        view.Refresh();
        if (i % 16 != 0) {
            return; // comparing the whole text each time would cost more than the refreshes
        }
        ASSERT_EQ(WithoutLineBreaks(edit.toPlainText()),
                  WithoutLineBreaks(QString::fromStdString(small.Text())))
            << phase << i;
        ASSERT_LE(LongestLine(*edit.document()), LogView::kDisplayLineLength) << phase << i;
    };
    FeedLinesAStreamAndLinesAgain(small, 8000, check);
    // With the long line gone, every line of the control is a line of the log.
    QString logText = QString::fromStdString(small.Text());
    logText.remove(QLatin1Char('\r'));
    EXPECT_EQ(edit.toPlainText(), logText);
    EXPECT_TRUE(logText.startsWith(
        QString::fromUtf8(TrafficLog::kDroppedMarker.data(), TrafficLog::kDroppedMarker.size())));
    EXPECT_LT(largestInsert, 100) << "the whole text was set again";
}

TEST_F(LogViewTest, ShowsABoundedTailOfTheLogThroughLinesStreamsAndTrims) {
    // A log trimmed many times, shown through a tail of 40 lines and 1 KiB: the control never
    // holds more, its lines after the marker are always the end of the log, and the text is
    // never set anew.
    TrafficLog small{[] { return std::chrono::system_clock::time_point(); }, 16 * 1024};
    QPlainTextEdit edit;
    LogView view{small, edit, LogViewTail{40, 1024}};
    int largestInsert = 0;
    QObject::connect(edit.document(), &QTextDocument::contentsChange,
                     [&](int, int, int added) { largestInsert = std::max(largestInsert, added); });
    const QString marker = QString::fromUtf8(LogView::kHiddenMarker.data(),
                                             static_cast<qsizetype>(LogView::kHiddenMarker.size()));
    const auto check = [&](const char* phase, int i) {
        view.Refresh();
        ASSERT_LE(edit.document()->blockCount(), 41) << phase << i;
        QString shown = edit.toPlainText();
        if (shown.startsWith(marker + QLatin1Char('\n'))) {
            shown.remove(0, marker.size() + 1);
            ASSERT_TRUE(WithoutLineBreaks(QString::fromStdString(small.Text()))
                            .endsWith(WithoutLineBreaks(shown)))
                << phase << i;
        } else {
            ASSERT_EQ(WithoutLineBreaks(shown),
                      WithoutLineBreaks(QString::fromStdString(small.Text())))
                << phase << i;
        }
    };
    FeedLinesAStreamAndLinesAgain(small, 4000, check);
    // The tail holds whole lines of the log again: the newest ones, each as the log has it.
    QStringList logLines = QString::fromStdString(small.Text()).split(QStringLiteral("\r\n"));
    QStringList shownLines = edit.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(shownLines.front(), marker);
    shownLines.removeFirst();
    EXPECT_EQ(shownLines, logLines.mid(logLines.size() - shownLines.size()));
    EXPECT_GE(shownLines.size(), 30);
    EXPECT_LT(largestInsert, 100) << "the whole text was set again";
}

} // namespace
} // namespace kelsun
