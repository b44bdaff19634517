/*
 * Asks the user through static Qt dialogs that block until they are answered, so the answer is
 * simply the return value. All of them open over owner_; message boxes without a caption use
 * Title, while file dialogs pass theirs on unchanged.
 */
#include "app/MessageBoxPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace kelsun {

void MessageBoxPrompt::Message(const QString& text, const QString& caption) {
    QMessageBox::information(owner_, caption.isEmpty() ? Title() : caption, text, QMessageBox::Ok);
}

bool MessageBoxPrompt::Confirm(const QString& text, const QString& caption) {
    // Cancel is the default button, so pressing Enter at once does not confirm.
    return QMessageBox::question(owner_, caption.isEmpty() ? Title() : caption, text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

QString MessageBoxPrompt::ChooseFileToSave(const QString& caption, const QString& folder,
                                           const QString& filter) {
    // Empty when the user cancels, as in ChooseFileToOpen.
    return QFileDialog::getSaveFileName(owner_, caption, folder, filter);
}

QString MessageBoxPrompt::ChooseFileToOpen(const QString& caption, const QString& folder,
                                           const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString MessageBoxPrompt::Title() const {
    // Without an owner there is no window caption to borrow.
    return owner_ != nullptr ? owner_->windowTitle() : QApplication::applicationName();
}

} // namespace kelsun
