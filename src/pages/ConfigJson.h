#pragma once

#include "config/DeviceJson.h"
#include "pages/ConfigPage.h"

#include <array>
#include <cstdint>
#include <memory>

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

    // Write button 1: sends the entry shown as the image address, mask, entry index. Stores
    // nothing: the main window writes the entry to the device and into the record.
    void OnWritePage();
    // Read button 1111: asks the main window to read the list.
    void OnReadPage();

    int ShownIndex() const { return shownIndex_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry the controls describe: the address (HexAddressByte: one digit is that digit),
    // and bit n - 1 for each ticked template box n.
    DeviceJson::Entry EntryFromControls() const;
    // Writes the controls into the record's entry under the index shown.
    void StoreShownItem();
    void OnIndexChosen(int index);

    std::unique_ptr<Ui::ConfigJson> ui_;
    DeviceConfig* record_ = nullptr;
    std::uint8_t shownIndex_ = 0;
};

} // namespace kelsun
