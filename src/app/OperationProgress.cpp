/*
 * Shows an operation's steps in a dialog and passes its Cancel on as a stop request. Both sides
 * share the stop state: once a stop is requested, Report changes nothing more.
 */
#include "app/OperationProgress.h"

#include "pages/Utf8Text.h"

namespace kelsun {
namespace {

// Shorter operations finish before the dialog would be read.
constexpr int kShowAfterMs = 400;

} // namespace

OperationProgress::OperationProgress(QWidget& window, const QString& title, std::stop_source stop)
    : dialog_(&window), stop_(std::move(stop)) {
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setCancelButtonText(QStringLiteral("取消"));
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(kShowAfterMs);
    // An empty range shows a busy bar until the first Report gives the number of steps.
    dialog_.setRange(0, 0);
    dialog_.setLabelText(title);
    QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, [this] {
        stop_.request_stop();
        dialog_.setLabelText(QStringLiteral("正在取消 ..."));
    });
    dialog_.setValue(0);
}

void OperationProgress::Report(int step, int steps, std::string_view label) {
    // A late report would overwrite the cancelling label.
    if (stop_.stop_requested()) {
        return;
    }
    // The maximum goes first, so that the step lies within the range. Step 3 of 5 reads "3 / 5"
    // and the label.
    dialog_.setMaximum(steps);
    dialog_.setValue(step);
    dialog_.setLabelText(QStringLiteral("%1 / %2  %3").arg(step).arg(steps).arg(FromUtf8(label)));
}

} // namespace kelsun
