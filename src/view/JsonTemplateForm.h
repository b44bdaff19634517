#pragma once

#include "view/TemplateImage.h"

#include <cstdint>
#include <string>

namespace kelsun {

class DeviceConfig;
class PageAccess;

// The JSON template page's values and rules over its controls and the record: the shown template,
// the image the controls make, and storing it when another template is chosen. Shared by the
// window's page and the headless pages.
class JsonTemplateForm {
public:
    explicit JsonTemplateForm(PageAccess& controls) : controls_(controls) {}

    // Keeps the record (it outlives the form) and shows template 0.
    void Attach(DeviceConfig& record);
    bool Attached() const { return record_ != nullptr; }
    DeviceConfig* Record() const { return record_; }
    // Fills the controls from template `index`, selects it and shows the decimal places only for
    // the float types; nothing for an index outside the list.
    void ShowItem(int index);
    void ShowDecimalPlacesFor(int dataType);
    TemplateBuild BuildImage() const;
    // Stores the controls into the shown template; false (nothing stored) when a value has no
    // DecimalCode or the register address is not hex.
    bool StoreShownItem();

    std::uint8_t ShownIndex() const { return shownIndex_; }
    void SetShownIndex(int index) { shownIndex_ = static_cast<std::uint8_t>(index); }

    // Why the image cannot be built, in the words the page shows (UTF-8); empty when it can.
    static std::string RefusalText(const TemplateBuild& build);

private:
    PageAccess& controls_;
    DeviceConfig* record_ = nullptr;
    std::uint8_t shownIndex_ = 0;
};

} // namespace kelsun
