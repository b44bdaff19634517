#include "pages/WidgetControls.h"

#include "pages/GbkText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kelsun {

namespace {

// A control of a kind that shows no text (a frame, a list box) reads as empty.
QString ShownText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->currentText();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        return box->toPlainText();
    }
    return {};
}

} // namespace

int WidgetControls::ComboIndex(int controlId) const {
    auto* combo = qobject_cast<QComboBox*>(lookup_(controlId));
    return combo != nullptr ? combo->currentIndex() : -1;
}

// PageAccess's control id and list index; a swap shows in every page test that sets a list.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void WidgetControls::SetComboIndex(int controlId, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(lookup_(controlId))) {
        // An index past the end clears the selection instead of keeping the old one: with three
        // entries, 3 becomes -1.
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    }
}

GbkText WidgetControls::Text(int controlId) const {
    return GbkText(ToGbk(ShownText(lookup_(controlId))));
}

void WidgetControls::SetText(int controlId, const GbkText& text) {
    QWidget* control = lookup_(controlId);
    const QString shown = FromGbk(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
        combo->setEditText(shown);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(shown);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(shown);
    }
}

bool WidgetControls::Checked(int controlId) const {
    auto* button = qobject_cast<QAbstractButton*>(lookup_(controlId));
    return button != nullptr && button->isChecked();
}

void WidgetControls::SetChecked(int controlId, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(lookup_(controlId))) {
        button->setChecked(checked);
    }
}

void WidgetControls::SetControlVisible(int controlId, bool visible) {
    if (QWidget* control = lookup_(controlId)) {
        control->setVisible(visible);
    }
}

bool WidgetControls::ControlVisible(int controlId) const {
    QWidget* control = lookup_(controlId);
    return control != nullptr && control->isVisibleTo(&visibleWithin_);
}

} // namespace kelsun
