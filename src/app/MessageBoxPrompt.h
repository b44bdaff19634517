#pragma once

#include "app/Prompt.h"

class QWidget;

namespace kelsun {

// The real prompts: modal message boxes over the owner window, titled with the
// caption given, or else the owner's caption.
class MessageBoxPrompt : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* owner = nullptr) : owner_(owner) {}

    void SetOwner(QWidget* owner) { owner_ = owner; }
    using Prompt::Message;
    void Message(const QString& text, const QString& caption) override;
    bool Confirm(const QString& text, const QString& caption) override;
    QString ChooseFileToSave(const QString& caption, const QString& folder,
                             const QString& filter) override;
    QString ChooseFileToOpen(const QString& caption, const QString& folder,
                             const QString& filter) override;

private:
    QString Title() const;

    QWidget* owner_;
};

} // namespace kelsun
