#pragma once

#include "app/Prompt.h"

class QWidget;

namespace kelsun {

// The real prompts: modal message boxes over the owner window, titled with its caption.
class MessageBoxPrompt : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* owner = nullptr) : owner_(owner) {}

    void SetOwner(QWidget* owner) { owner_ = owner; }
    void Message(const QString& text) override;
    bool Confirm(const QString& text) override;

private:
    QString Title() const;

    QWidget* owner_;
};

} // namespace kelsun
