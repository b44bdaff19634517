#include "pages/ConfigPage.h"

#include "models/PageTable.h"

namespace kelsun {

ConfigPage::ConfigPage(int pageIndex, QWidget* parent)
    // Visible in its page: a hidden page keeps its controls' own visibility.
    : QWidget(parent), WidgetControls([this](int id) { return Control(id); }, *this),
      pageIndex_(pageIndex) {}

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

} // namespace kelsun
