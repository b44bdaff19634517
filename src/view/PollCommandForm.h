#pragma once

#include "view/PollCommandImage.h"

#include <cstdint>
#include <string>

namespace kelsun {

class DeviceConfig;
class PageAccess;

// The poll command page's values and rules, over its controls and the record: which command is
// shown, how the controls are filled from the record, and the image the controls make. The
// window's page and the headless pages share it, so both show, store and write alike.
class PollCommandForm {
public:
    explicit PollCommandForm(PageAccess& controls) : controls_(controls) {}

    // Keeps the record (it outlives the form), clears the Modbus builder box and shows command 0.
    void Attach(DeviceConfig& record);
    bool Attached() const { return record_ != nullptr; }
    DeviceConfig* Record() const { return record_; }
    // Fills the controls from command `index` of the record and selects it in the index list;
    // the shown index stays as it is. False (nothing changed) for an index outside the list.
    bool ShowItem(int index);

    PollCommandFields Fields() const;
    PollCommandContext Context() const;
    // The 29-byte write image of the controls.
    PollCommandBuild BuildImage() const;
    // Stores what differs between `shown` (the controls as the command was shown) and the
    // controls now into the shown command of the record; the fault when the entry cannot take it.
    PollCommandFault StoreEdits(const PollCommandFields& shown);
    // The first JSON device entry whose address is the builder's device address, or -1.
    int FindJsonDevice() const;

    std::uint8_t ShownIndex() const { return shownIndex_; }
    void SetShownIndex(int index) { shownIndex_ = static_cast<std::uint8_t>(index); }

    // Why the image cannot be built, in the words the page shows (UTF-8); empty for None.
    static std::string FaultText(PollCommandFault fault);

private:
    PageAccess& controls_;
    DeviceConfig* record_ = nullptr;
    std::uint8_t shownIndex_ = 0;
};

} // namespace kelsun
