// Manual and timed sending: the command box, the send button and the window's timer id 1.
#include "app/KelsunDlg.h"
#include "pages/Utf8Text.h"

#include "monitor/CommandList.h"
#include "monitor/HexCommand.h"
#include "monitor/MonitorTexts.h"
#include "monitor/TimedSend.h"
#include "pages/GbkText.h"
#include "ui_KelsunDlg.h"

#include <QFile>

namespace kelsun {

namespace {

// Manual sends wait this long after the reply starts.
constexpr int kManualSendSettleMs = 50;
constexpr qsizetype kCommandListReadPiece = qsizetype{64} * 1024;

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

void CKelsunDlg::LoadCommandList() {
    QFile file(ProgramFile(FromUtf8(kCommandListFileName)));
    if (!file.open(QIODevice::ReadOnly)) {
        return; // optional: the box stays empty and the user may type commands
    }
    // Piece by piece, so that a huge file costs time but never more memory than the list holds.
    CommandListReader reader;
    QByteArray piece(kCommandListReadPiece, Qt::Uninitialized);
    qint64 count = 0;
    while ((count = file.read(piece.data(), piece.size())) > 0) {
        reader.Feed(std::string_view(piece.constData(), static_cast<std::size_t>(count)));
    }
    const CommandList list = reader.Finish();
    for (const std::string& item : list.items) {
        ui_->comboCommand->addItem(FromGbk(item));
    }
    if (ui_->comboCommand->count() > 0) {
        ui_->comboCommand->setCurrentIndex(0);
    }
    if (std::string status = CommandListStatus(list); !status.empty()) {
        startupStatus_.push_back(std::move(status));
    }
}

void CKelsunDlg::SendCommand() {
    if (!PortOpen()) {
        LogStatus(kPortNotOpenStatus);
        return;
    }
    SendHexCommand();
}

void CKelsunDlg::SendHexCommand() {
    const std::string text = ToGbk(ui_->comboCommand->currentText());
    if (const std::string_view refusal = HexCommandRefusal(text); !refusal.empty()) {
        LogStatus(refusal);
        return;
    }
    const auto frame = HexCommandFrame(text);
    if (frame) {
        SendAndWait(*frame, kManualSendSettleMs);
    }
}

void CKelsunDlg::OnTimedSendClicked() {
    const TimedSendClick click = DecideTimedSendClick(ui_->checkTimedSend->isChecked(), PortOpen(),
                                                      ui_->editPeriod->text().toStdString());
    if (click.uncheck) {
        ui_->checkTimedSend->setChecked(false);
    }
    ApplyTimerCommand(sendTimer_, click.timer);
    if (!click.status.empty()) {
        LogStatus(click.status);
    }
}

void CKelsunDlg::OnPeriodChanged() {
    ApplyTimerCommand(sendTimer_, DecidePeriodChange(ui_->checkTimedSend->isChecked(),
                                                     ui_->editPeriod->text().toStdString()));
}

void CKelsunDlg::OnPeriodKillFocus() {
    if (const auto text = CorrectedPeriodText(ui_->editPeriod->text().toStdString())) {
        ui_->editPeriod->setText(QString::fromStdString(*text));
    }
}

void CKelsunDlg::OnSendTimer() {
    if (DeviceBusy()) {
        sendTickDeferred_ = true; // ticks due during an operation merge into one, run after it
        return;
    }
    // A closed port does not stop the timer: its ticks wait for the next open.
    if (PortOpen()) {
        SendCommand();
    }
}

} // namespace kelsun
