#pragma once

#include "view/PageWrite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

class DeviceConfig;
class PageAccess;

// The KT310-C reporting-format page's values and rules over its controls and the record's
// KT310OnlineTH block: which attribute is shown, how the block fills the controls, which controls
// the format shows, and the checks and storing of a write. Shared by the window's page and the
// headless pages.
class Kt310Form {
public:
    static constexpr std::uint16_t kMinCollectPeriod = 120;
    // Readings per report: the sensor reports nothing with 0.
    static constexpr std::int32_t kMinReportCount = 1;
    static constexpr std::int32_t kMaxReportCount = 255;
    static constexpr std::string_view kReportCountText = "正确范围大于0，小于等于255";
    static constexpr std::string_view kReportCountCaption = "上报频次错误！";

    explicit Kt310Form(PageAccess& controls) : controls_(controls) {}

    // On each identification of a KT310-C: keeps the record (it outlives the form), shows
    // attribute 1, the data format, collection period and report count; the boxes, key names and
    // attribute fields keep what they show.
    void Attach(DeviceConfig& record);
    bool Attached() const { return record_ != nullptr; }
    const DeviceConfig* Record() const { return record_; }
    // Every control from the record, after the block was read from the sensor.
    void ShowBlock();
    // The attribute list's choice: the fields of the attribute shown so far go into the record,
    // then the chosen attribute's fields are shown.
    void SwitchAttribute();
    // Hex pass-through controls, JSON controls, and the attribute name and value by its type.
    void ApplyVisibility();
    // The write's checks (collection period 120..65535 s, report count 1..255); when they pass,
    // every field goes into the record and nothing is returned.
    std::optional<PageRefusal> StoreForWrite();
    // The fields of the current attribute go into the record under it.
    void StoreCurrentAttribute();

    std::uint8_t CurrentAttribute() const { return currentAttribute_; }

private:
    PageAccess& controls_;
    DeviceConfig* record_ = nullptr;
    std::uint8_t currentAttribute_ = 0;
};

// The KT310-C threshold page's values over its controls and the record.
class Kt310ThresholdForm {
public:
    explicit Kt310ThresholdForm(PageAccess& controls) : controls_(controls) {}

    void Attach(DeviceConfig& record);
    bool Attached() const { return record_ != nullptr; }
    void ShowRecord();
    // Checks the four limits (temperatures -128..127, humidity 0..100, none empty, no lower limit
    // above its upper one); when all fit, the switch
    // and limits go into the record and nothing is returned. A refused write stores nothing.
    std::optional<PageRefusal> StoreForWrite();

private:
    PageAccess& controls_;
    DeviceConfig* record_ = nullptr;
};

} // namespace kelsun
