#pragma once

#include <QObject>
#include <QTimer>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelsun {

class DeviceLine;
class LogPanel;

// The window's controls of manual and timed sending.
struct SendControls {
    QComboBox& command;
    QPushButton& sendButton;
    QCheckBox& timedSend;
    QLineEdit& period; // milliseconds
};

// Manual and timed sending: the command box (filled from the command list file), the send button
// and the timer of timed sending. Ticks that fall due while the line is busy merge into one, run
// once it is free; a closed port does not stop the timer.
class CommandSender : public QObject {
    Q_OBJECT

public:
    CommandSender(SendControls controls, DeviceLine& line, LogPanel& log);

    // Fills the command box from `file` (optional: without it the box stays empty); what the
    // file's list left out, as a status line for the log (empty: nothing).
    std::string LoadCommandList(const QString& file);
    // The line is free: the tick held back meanwhile runs.
    void TakeUpHeldBack();

    bool TimerActive() const { return timer_.isActive(); }
    int TimerPeriod() const { return timer_.interval(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Send();
    void OnTimedSendClicked();
    void OnPeriodChanged();
    void OnPeriodKillFocus();
    void OnTimer();

    SendControls controls_;
    DeviceLine& line_;
    LogPanel& log_;
    QTimer timer_;
    bool tickHeldBack_ = false;
};

} // namespace kelsun
