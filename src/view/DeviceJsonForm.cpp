/*
 * Moves one entry of the record's JSON device list to a page's controls and back. ShowItem spreads
 * the entry over the address edit and the template boxes; EntryFromControls is the reverse, and
 * both StoreShownItem and BuildImage build on it. ShowItem leaves shownIndex_ alone, so a caller
 * stores the old entry first, then calls SetShownIndex for the new one.
 */
#include "view/DeviceJsonForm.h"

#include "config/DeviceConfig.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <span>

namespace kelsun {

namespace {

namespace C = DeviceJsonControl;

} // namespace

void DeviceJsonForm::Attach(DeviceConfig& record) {
    record_ = &record;
    ShowItem(0);
}

void DeviceJsonForm::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(DeviceJson::kEntryCount)) {
        return;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const DeviceJson list = record_->GetDeviceJson();
    controls_.SetComboIndex(C::IndexList, index);
    const std::uint8_t address = list.GetAddress(i);
    controls_.SetText(C::AddressEdit, HexGbkText(std::span(&address, 1)));
    const std::uint8_t mask = list.GetTemplateSelection(i);
    // Bit n of the mask belongs to box n: a mask of 5 checks the first and third boxes and clears
    // the others.
    for (int n = 0; n < C::TemplateBoxCount; ++n) {
        controls_.SetChecked(C::FirstTemplateBox + n, ((mask >> n) & 1) != 0);
    }
}

std::optional<DeviceJson::Entry> DeviceJsonForm::EntryFromControls() const {
    // Read as the poll command page reads a command's device, so that it finds this entry.
    const std::optional<std::uint8_t> address =
        HexAddressByte(controls_.Text(C::AddressEdit).Bytes());
    if (!address) {
        return std::nullopt;
    }
    DeviceJson::Entry entry{*address, 0};
    for (int n = 0; n < C::TemplateBoxCount; ++n) {
        if (controls_.Checked(C::FirstTemplateBox + n)) {
            entry[1] = static_cast<std::uint8_t>(entry[1] | (1U << n));
        }
    }
    return entry;
}

bool DeviceJsonForm::StoreShownItem() {
    const std::optional<DeviceJson::Entry> entry = EntryFromControls();
    if (!entry) {
        return false;
    }
    // Without a record a valid address still gives true, though nothing is stored.
    if (record_ != nullptr) {
        record_->SetDeviceJson(shownIndex_, *entry);
    }
    return true;
}

// The index byte comes from the list's selection, whereas StoreShownItem goes by shownIndex_.
std::optional<DeviceJsonForm::Image> DeviceJsonForm::BuildImage() const {
    const std::optional<DeviceJson::Entry> entry = EntryFromControls();
    if (!entry) {
        return std::nullopt;
    }
    return Image{(*entry)[0], (*entry)[1],
                 static_cast<std::uint8_t>(controls_.ComboIndex(C::IndexList))};
}

} // namespace kelsun
