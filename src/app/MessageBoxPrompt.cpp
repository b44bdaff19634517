#include "app/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace kelsun {

void MessageBoxPrompt::Message(const QString& text, const QString& caption) {
    QMessageBox::information(owner_, caption.isEmpty() ? Title() : caption, text, QMessageBox::Ok);
}

bool MessageBoxPrompt::Confirm(const QString& text, const QString& caption) {
    return QMessageBox::question(owner_, caption.isEmpty() ? Title() : caption, text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

QString MessageBoxPrompt::Title() const {
    return owner_ != nullptr ? owner_->windowTitle() : QApplication::applicationName();
}

} // namespace kelsun
