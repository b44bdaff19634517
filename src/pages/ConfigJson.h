#pragma once

#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "view/DeviceJsonForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace Ui {
class ConfigJson;
}

namespace kelsun {

class CConfigProfile;
class DeviceConfig;

// JSON reporting of the attached Modbus devices: one of the record's eight DeviceJson entries
// at a time (address and template mask), chosen in the index list 1086.
class CConfigJson : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigJson(QWidget* parent = nullptr);
    ~CConfigJson() override;

    // Keeps the record (owned by the main window, which outlives the page), then shows entry 0.
    void AttachRecord(DeviceConfig& record) override;
    // Fills the controls from entry `index` and selects it in the index list; the index of the
    // entry shown stays as it is. An index outside the list shows nothing.
    void ShowItem(int index);
    // Section DeviceJSON: each key holds 256 x address + template mask; a missing key or 65535
    // leaves its entry. Then shows the selected entry again.
    void LoadProfile(const CConfigProfile& profile) override;

    // Where the page's message boxes go.
    void SetMessage(PageMessage message) { message_ = std::move(message); }

    // Write button 1: sends the entry shown as the image address, mask, entry index. Stores
    // nothing: the main window writes the entry to the device and into the record. An address
    // that is no hex byte is refused with a message and nothing is sent.
    void OnWritePage();
    // Stores the controls into the shown entry; false, with a message, while the address is
    // refused.
    bool StoreShownEdits();
    // Read button 1111: asks the main window to read the list.
    void OnReadPage();

    int ShownIndex() const { return form_.ShownIndex(); }
    DeviceJsonForm& Form() { return form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnIndexChosen(int index);
    void RefuseAddress();

    std::unique_ptr<Ui::ConfigJson> ui_;
    DeviceJsonForm form_;
    PageMessage message_;
};

} // namespace kelsun
