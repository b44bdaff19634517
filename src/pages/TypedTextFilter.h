#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace kelsun {

// Keeps what the user brings into a line edit (typing, pasting through the keyboard or the
// context menu, dropping, an input method) to the allowed characters: the characters of the
// user's change that are not allowed are dropped, so a paste keeps only its allowed characters,
// and a change with nothing allowed in it is refused whole, so a refused keystroke changes
// nothing (not even a selection it was typed over). The text that was already there is left alone,
// and a text set by code (QLineEdit::setText) passes unchanged, because pages show loaded values as
// they are. While inactive the filter lets everything through.
//
// It works as the edit's validator: QLineEdit takes a text the validator has changed, and tells a
// user's change (isModified() during validation) from setText (not modified). The filter owns no
// state beyond the text it last saw, so it stays valid whatever the edit does with its undo list.
class TypedTextFilter : public QValidator {
    Q_OBJECT

public:
    using CharacterTest = bool (*)(QChar);

    // Becomes the validator of `edit` (and its child, so it lives as long as the edit).
    TypedTextFilter(QLineEdit& edit, CharacterTest allowed);

    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }

    State validate(QString& input, int& pos) const override;

    static bool IsDigit(QChar c);
    static bool IsHexDigit(QChar c);

private:
    QLineEdit& edit_;
    CharacterTest allowed_;
    bool active_ = true;
    // The text after the last validation: what the user's change is measured against.
    mutable QString lastText_;
};

} // namespace kelsun
