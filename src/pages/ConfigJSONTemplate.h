#pragma once

#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "view/JsonTemplateForm.h"

#include <cstdint>
#include <memory>

namespace Ui {
class ConfigJSONTemplate;
}

namespace kelsun {

class CConfigProfile;
class DeviceConfig;

// The eight JSON report templates of the device port, one at a time, chosen in the index list
// 1082: JSON key, register, byte order, data type, decimal places and the scaled values
// A, B, TL, TH (DecimalCode).
class CConfigJSONTemplate : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigJSONTemplate(QWidget* parent = nullptr);
    ~CConfigJSONTemplate() override;

    // Where the page's messages go (a value that is no number or too large for its code); see
    // PageMessage.
    void SetMessage(PageMessage message) { message_ = std::move(message); }

    // Keeps the record (owned by the main window, which outlives the page), then shows
    // template 0.
    void AttachRecord(DeviceConfig& record) override;
    // Fills the controls from template `index` and selects it in the index list; the index of
    // the template shown stays as it is. An index outside the list shows nothing.
    void ShowItem(int index);
    // Section JSONTemplate: hex texts copied over the start of their template (an odd-length
    // text changes nothing), then shows the selected template again.
    void LoadProfile(const CConfigProfile& profile) override;

    JsonTemplateForm& Form() { return form_; }
    // Stores the controls into the shown template; false when a value has no code (the page has
    // said why).
    bool StoreShownEdits();

    // Write button 1: sends the image of the controls. A value without a code is refused with
    // a message naming it and nothing is sent. Stores nothing: the main window writes the template
    // to the device and into the record.
    void OnWritePage();
    // Read button 1103: asks the main window to read the list.
    void OnReadPage();

    int ShownIndex() const { return form_.ShownIndex(); }

private:
    void OnIndexChosen(int index);
    // The decimal places list and its label only mean something for the float types.
    void ShowDecimalPlacesFor(int dataType);
    // Tells the technician which value has no code and why; false when the build has none.
    bool RefuseValue(const TemplateBuild& build);

    std::unique_ptr<Ui::ConfigJSONTemplate> ui_;
    JsonTemplateForm form_;
    PageMessage message_;
};

} // namespace kelsun
