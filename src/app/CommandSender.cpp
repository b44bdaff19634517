/*
 * Sends hex commands from a combo box over the line, on a button click or at a timer tick. Both
 * ways end in Send, which either puts a refusal in the log or hands a finished frame to the line.
 * Clicks on the check box and edits of the period are turned into timer commands by helper
 * functions, and ApplyTimerCommand carries them out. A tick that meets a busy line is remembered
 * in tickHeldBack_ and runs when TakeUpHeldBack is called.
 */
#include "app/CommandSender.h"

#include "app/DeviceLine.h"
#include "app/LogPanel.h"
#include "monitor/CommandList.h"
#include "monitor/HexCommand.h"
#include "monitor/MonitorTexts.h"
#include "monitor/TimedSend.h"
#include "pages/GbkText.h"
#include "pages/TypedTextFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace kelsun {

namespace {

constexpr qsizetype kCommandListReadPiece = qsizetype{64} * 1024;
constexpr char kDefaultPeriod[] = "6000";

void ApplyTimerCommand(QTimer& timer, const SendTimerCommand& command) {
    switch (command.change) {
    case SendTimerCommand::Change::Keep:
        break;
    case SendTimerCommand::Change::Stop:
        timer.stop();
        break;
    case SendTimerCommand::Change::Start:
        timer.start(static_cast<int>(command.period.count())); // restarts a running timer
        break;
    }
}

} // namespace

CommandSender::CommandSender(SendControls controls, DeviceLine& line, LogPanel& log)
    : controls_(controls), line_(line), log_(log) {
    // Digits only, typed or pasted; the filter is the edit's child.
    new TypedTextFilter(controls_.period, &TypedTextFilter::IsDigit);
    connect(&controls_.sendButton, &QPushButton::clicked, this, &CommandSender::Send);
    // The clicked signal comes from the user's click, not from setChecked, so unchecking the box
    // in OnTimedSendClicked does not call the handler again.
    connect(&controls_.timedSend, &QCheckBox::clicked, this, &CommandSender::OnTimedSendClicked);
    connect(&controls_.period, &QLineEdit::textChanged, this, &CommandSender::OnPeriodChanged);
    controls_.period.installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, &CommandSender::OnTimer);
    controls_.period.setText(QString::fromLatin1(kDefaultPeriod));
}

std::string CommandSender::LoadCommandList(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        return {}; // optional: the box stays empty and the user may type commands
    }
    // Piece by piece, so that a huge file costs time but never more memory than the list holds.
    CommandListReader reader;
    QByteArray piece(kCommandListReadPiece, Qt::Uninitialized);
    qint64 count = 0;
    // A read gives 0 at the end and -1 on an error; either ends the loop, and what was read before
    // an error is kept.
    while ((count = input.read(piece.data(), piece.size())) > 0) {
        reader.Feed(std::string_view(piece.constData(), static_cast<std::size_t>(count)));
    }
    const CommandList list = reader.Finish();
    for (const std::string& item : list.items) {
        controls_.command.addItem(FromGbk(item));
    }
    if (controls_.command.count() > 0) {
        controls_.command.setCurrentIndex(0);
    }
    // An empty text means that no line was dropped; a file that cannot be opened gives the same
    // result, so the caller cannot tell the two apart.
    return CommandListStatus(list);
}

void CommandSender::Send() {
    if (!line_.Open()) {
        log_.Status(kPortNotOpenStatus);
        return;
    }
    // The command helpers work on GBK bytes, so this reverses the conversion made when the list is
    // loaded.
    const std::string text = ToGbk(controls_.command.currentText());
    if (const std::string_view refusal = HexCommandRefusal(text); !refusal.empty()) {
        log_.Status(refusal);
        return;
    }
    if (const auto frame = HexCommandFrame(text)) {
        line_.SendRaw(*frame);
    }
}

void CommandSender::OnTimedSendClicked() {
    const TimedSendClick click = DecideTimedSendClick(controls_.timedSend.isChecked(), line_.Open(),
                                                      controls_.period.text().toStdString());
    if (click.uncheck) {
        controls_.timedSend.setChecked(false);
    }
    ApplyTimerCommand(timer_, click.timer);
    if (!click.status.empty()) {
        log_.Status(click.status);
    }
}

void CommandSender::OnPeriodChanged() {
    ApplyTimerCommand(timer_, DecidePeriodChange(controls_.timedSend.isChecked(),
                                                 controls_.period.text().toStdString()));
}

void CommandSender::OnPeriodKillFocus() {
    if (const auto text = CorrectedPeriodText(controls_.period.text().toStdString())) {
        // Changing the text emits textChanged, so OnPeriodChanged runs with the corrected period
        // and decides about the timer again.
        controls_.period.setText(QString::fromStdString(*text));
    }
}

bool CommandSender::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &controls_.period && event->type() == QEvent::FocusOut) {
        OnPeriodKillFocus();
    }
    // The event is passed on, so the edit still handles its loss of focus.
    return QObject::eventFilter(watched, event);
}

void CommandSender::OnTimer() {
    if (line_.Busy()) {
        tickHeldBack_ = true; // ticks due during an operation merge into one, run after it
        return;
    }
    // A closed port does not stop the timer: its ticks wait for the next open.
    if (line_.Open()) {
        Send();
    }
}

void CommandSender::TakeUpHeldBack() {
    if (tickHeldBack_) {
        // Cleared before the call because OnTimer sets it again if the line is still busy;
        // clearing it afterwards would lose that tick.
        tickHeldBack_ = false;
        OnTimer();
    }
}

} // namespace kelsun
