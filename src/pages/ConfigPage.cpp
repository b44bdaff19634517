#include "pages/ConfigPage.h"

#include "models/PageTable.h"
#include "pages/TemplateControls.h"

#include <variant>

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
    // Looked up at each call: a page's controls are complete only once its subclass has set up
    // its .ui, after this base is constructed.
    return TemplateControls(*this).value(controlId, nullptr);
}

void ConfigPage::SendPrepared(const PageWrite& write, const PageMessage& message) {
    if (const auto* refusal = std::get_if<PageRefusal>(&write)) {
        if (!refusal->text.empty() && message) {
            message(QString::fromStdString(refusal->text),
                    QString::fromStdString(refusal->caption));
        }
        return;
    }
    if (requests_ != nullptr) {
        requests_->WritePrepared(pageIndex_, write);
    }
}

} // namespace kelsun
