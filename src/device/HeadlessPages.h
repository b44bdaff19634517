#pragma once

#include "device/DeviceView.h"
#include "models/DeviceType.h"
#include "models/PageTable.h"
#include "view/DeviceJsonForm.h"
#include "view/JsonTemplateForm.h"
#include "view/Kt310Form.h"
#include "view/MapPageAccess.h"
#include "view/PollCommandForm.h"
#include "view/TabHost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelsun {

class DeviceConfig;

// The nine pages and the information panel without a window: controls held in maps, the list
// and KT310-C pages' rules in the same forms the window's pages use, and a tab-host model. The
// command-line tool configures a device through it, and the window reads a device into it to
// compare without touching its own pages.
class HeadlessPages final : public DeviceView {
public:
    using MessageSink = std::function<void(std::string_view text, std::string_view caption)>;

    // The record and the device type outlive the pages.
    HeadlessPages(DeviceConfig& record, const DeviceType& deviceType);

    // Where messages go besides Messages().
    void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    // Every message shown so far, as "caption: text" (UTF-8).
    const std::vector<std::string>& Messages() const { return messages_; }

    PageAccess& Page(int pageIndex) override;
    PageAccess& Panel() override { return panel_; }
    bool HasTab(int pageIndex) const override;
    void InsertPageTab(int pageIndex, int position) override;
    void RemovePageTab(int pageIndex) override;
    void UpdatePageTabs() override;
    void ShowEntry(int pageIndex, int item) override;
    void AttachKt310Record(bool withThresholds) override;
    void ShowKt310Format() override;
    void ShowKt310Thresholds() override;
    PageWrite PreparePageWrite(int pageIndex) override;
    // Nothing is typed into these pages, so there are no edits to store.
    std::optional<std::string> StorePageEdits() override { return std::nullopt; }
    void ShowMessage(std::string_view text, std::string_view caption) override;

private:
    DeviceConfig& record_;
    const DeviceType& deviceType_;
    std::array<MapPageAccess, kPageCount> pages_;
    MapPageAccess panel_;
    TabHost tabs_;
    PollCommandForm pollCommand_;
    DeviceJsonForm deviceJson_;
    JsonTemplateForm jsonTemplate_;
    Kt310Form kt310_;
    Kt310ThresholdForm kt310Threshold_;
    MessageSink sink_;
    std::vector<std::string> messages_;
};

} // namespace kelsun
