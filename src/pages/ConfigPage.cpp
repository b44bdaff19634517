#include "pages/ConfigPage.h"

#include "pages/GbkText.h"
#include "view/PageTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kelsun {

ConfigPage::ConfigPage(int pageIndex, QWidget* parent) : QWidget(parent), pageIndex_(pageIndex) {}

void ConfigPage::AttachRecord(DeviceConfig& /*record*/) {}

void ConfigPage::LoadProfile(const CConfigProfile& /*profile*/) {}

int ConfigPage::TemplateId() const {
    return PageTemplateIds.at(static_cast<std::size_t>(pageIndex_));
}

QWidget* ConfigPage::Control(int controlId) const {
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (id.isValid() && id.toInt() == controlId) {
            return widget;
        }
    }
    return nullptr;
}

int ConfigPage::ComboIndex(int controlId) const {
    auto* combo = qobject_cast<QComboBox*>(Control(controlId));
    return combo != nullptr ? combo->currentIndex() : -1;
}

void ConfigPage::SetComboIndex(int controlId, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(Control(controlId))) {
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    }
}

std::string ConfigPage::Text(int controlId) const {
    QWidget* control = Control(controlId);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return ToGbk(edit->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return ToGbk(combo->currentText());
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return ToGbk(label->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return ToGbk(button->text());
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        return ToGbk(box->toPlainText());
    }
    return {};
}

void ConfigPage::SetText(int controlId, std::string_view text) {
    QWidget* control = Control(controlId);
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

bool ConfigPage::Checked(int controlId) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(controlId));
    return button != nullptr && button->isChecked();
}

void ConfigPage::SetChecked(int controlId, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(controlId))) {
        button->setChecked(checked);
    }
}

void ConfigPage::SetControlVisible(int controlId, bool visible) {
    if (QWidget* control = Control(controlId)) {
        control->setVisible(visible);
    }
}

bool ConfigPage::ControlVisible(int controlId) const {
    // Visible in its page: a hidden page keeps its controls' own visibility.
    QWidget* control = Control(controlId);
    return control != nullptr && control->isVisibleTo(this);
}

} // namespace kelsun
