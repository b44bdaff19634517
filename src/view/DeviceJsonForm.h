#pragma once

#include "config/DeviceJson.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelsun {

class DeviceConfig;
class PageAccess;

// The JSON device page's values over its controls and the record: the shown entry, the entry the
// controls make and its write image. Shared by the window's page and the headless pages.
class DeviceJsonForm {
public:
    // The entry's two bytes, then its index.
    using Image = std::array<std::uint8_t, DeviceJson::kEntrySize + 1>;

    explicit DeviceJsonForm(PageAccess& controls) : controls_(controls) {}

    // Keeps the record (it outlives the form) and shows entry 0.
    void Attach(DeviceConfig& record);
    bool Attached() const { return record_ != nullptr; }
    DeviceConfig* Record() const { return record_; }
    // Fills the controls from entry `index` and selects it; nothing for an index outside the list.
    void ShowItem(int index);
    // Nothing while the address field holds no hex address.
    std::optional<DeviceJson::Entry> EntryFromControls() const;
    // The shown entry of the record takes what the controls hold; false (nothing stored) while
    // the address is refused.
    bool StoreShownItem();
    std::optional<Image> BuildImage() const;

    // Why the controls make no entry (UTF-8).
    static constexpr std::string_view kAddressRefusal =
        "设备地址(16进制)须为1到2位十六进制数字，请重新输入！";

    std::uint8_t ShownIndex() const { return shownIndex_; }
    void SetShownIndex(int index) { shownIndex_ = static_cast<std::uint8_t>(index); }

private:
    PageAccess& controls_;
    DeviceConfig* record_ = nullptr;
    std::uint8_t shownIndex_ = 0;
};

} // namespace kelsun
