/*
 * Checks the main window's sending controls without opening a port: the refusal in the log, and
 * the timed-send box and period edit that together decide whether the send timer runs. Clicks,
 * keys and focus changes are simulated where the user's path matters, and values are set directly
 * where only the resulting state does.
 */
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "view/MainWindowControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// The exact time can be expected only because the clock stands still in these tests.
constexpr char kNotOpenLine[] = "[00:30:00.500]收←◆ 串口尚未打开，请先打开串口！";

class MainWindowSendTest : public test::GuiTest {
protected:
    MainWindowSendTest() {
        dialog.show();
        QApplication::setActiveWindow(&dialog); // focus changes need an active window
    }

    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog.Control(MainControl::LogEdit))->toPlainText();
    }
    QCheckBox* TimedSend() {
        return qobject_cast<QCheckBox*>(dialog.Control(MainControl::TimedSendBox));
    }
    QLineEdit* Period() {
        return qobject_cast<QLineEdit*>(dialog.Control(MainControl::SendPeriodEdit));
    }

    test::RecordingPrompt prompt;
    CKelsunDlg dialog{test::Services(prompt), LaunchOptions{}};
};

TEST_F(MainWindowSendTest, SendingWithThePortClosedLogsTheRefusal) {
    QTest::mouseClick(dialog.Control(MainControl::SendButton), Qt::LeftButton);
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("\n\n") + QString::fromUtf8(kNotOpenLine)));
}

TEST_F(MainWindowSendTest, CheckingTimedSendWithThePortClosedUnchecksIt) {
    QTest::mouseClick(TimedSend(), Qt::LeftButton);
    EXPECT_FALSE(TimedSend()->isChecked());
    EXPECT_FALSE(dialog.SendTimerActive());
    EXPECT_TRUE(LogText().endsWith(QString::fromUtf8(kNotOpenLine)));
}

TEST_F(MainWindowSendTest, PeriodTakesDigitsOnlyAndFallsBackTo6000WhenLeftEmpty) {
    Period()->setFocus();
    // With the old period selected, the typed keys replace it instead of adding to it.
    Period()->selectAll();
    QTest::keyClicks(Period(), QStringLiteral("1a2-"));
    EXPECT_EQ(Period()->text(), QStringLiteral("12"));

    Period()->clear();
    // An empty edit is filled in when it loses focus, so the user can clear it and type a new
    // number undisturbed.
    dialog.Control(MainControl::SendButton)->setFocus(); // leaving the edit
    EXPECT_EQ(Period()->text(), QStringLiteral("6000"));
}

TEST_F(MainWindowSendTest, PeriodChangesRestartTheTimerOnlyWhileChecked) {
    Period()->setText(QStringLiteral("500"));
    EXPECT_FALSE(dialog.SendTimerActive());

    // setChecked() emits toggled() but not clicked(), so the box stays checked here, whereas the
    // mouse click in the test above gets it unchecked.
    TimedSend()->setChecked(true); // as if checked while a port was open
    Period()->setText(QStringLiteral("101"));
    EXPECT_TRUE(dialog.SendTimerActive());
    EXPECT_EQ(dialog.SendTimerPeriod(), 101);
    // The limit lies between these two values: 101 runs the timer, 100 stops it.
    Period()->setText(QStringLiteral("100"));
    EXPECT_FALSE(dialog.SendTimerActive());

    Period()->setText(QString());
    // The edit must gain focus before it can lose it; the 6000 then filled in starts the timer
    // again.
    Period()->setFocus();
    dialog.Control(MainControl::SendButton)->setFocus();
    EXPECT_TRUE(dialog.SendTimerActive());
    EXPECT_EQ(dialog.SendTimerPeriod(), 6000);
}

TEST_F(MainWindowSendTest, ClearingTheLogLeavesTimerAndCommandBox) {
    TimedSend()->setChecked(true);
    Period()->setText(QStringLiteral("2000"));
    QTest::mouseClick(dialog.Control(MainControl::ClearLogButton), Qt::LeftButton);
    EXPECT_TRUE(LogText().isEmpty());
    EXPECT_TRUE(dialog.SendTimerActive());
    EXPECT_TRUE(TimedSend()->isChecked());
}

} // namespace
} // namespace kelsun
