#pragma once

#include "device/ProgressSink.h"

#include <QProgressDialog>

#include <stop_token>

namespace kelsun {

// The progress of one device operation in a window-modal dialog: "step k of n" with the step's
// label, and Cancel, which asks the operation to stop between transactions. It appears only
// when the operation takes a noticeable time, so quick ones do not flash a window.
class OperationProgress final : public ProgressSink {
public:
    OperationProgress(QWidget& window, const QString& title, std::stop_source stop);

    void Report(int step, int steps, std::string_view label) override;

    QWidget& Dialog() { return dialog_; }

private:
    QProgressDialog dialog_;
    std::stop_source stop_;
};

} // namespace kelsun
