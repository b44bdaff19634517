#pragma once

// The window as device operations see it, held in maps: nine pages, the information panel, a
// real tab-host model, a record of the messages and shown entries, and page writes as the test
// prepares them.

#include "device/DeviceView.h"
#include "models/DeviceType.h"
#include "models/PageTable.h"
#include "view/MapPageAccess.h"
#include "view/TabHost.h"
#include "view/TabSelectionsFromPages.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelsun::testing {

class FakeDeviceView : public DeviceView {
public:
    FakeDeviceView() { tabs_.CreateTabs(); }

    PageAccess& Page(int pageIndex) override {
        return pages_.at(static_cast<std::size_t>(pageIndex));
    }
    PageAccess& Panel() override { return panel_; }

    bool HasTab(int pageIndex) const override { return tabs_.FindPageTab(pageIndex) >= 0; }
    void InsertPageTab(int pageIndex, int position) override {
        tabs_.InsertPageTab(pageIndex, position);
    }
    void RemovePageTab(int pageIndex) override { tabs_.RemovePageTab(pageIndex); }
    void UpdatePageTabs() override {
        ++tabUpdates_;
        tabs_.UpdatePageTabs(TabSelectionsFromPages(
            deviceType_, [this](int pageIndex) -> PageAccess& { return Page(pageIndex); }));
    }

    void ShowEntry(int pageIndex, int item) override {
        shownEntries_.emplace_back(pageIndex, item);
    }
    void AttachKt310Record(bool withThresholds) override {
        kt310Attached_ = true;
        thresholdsAttached_ = withThresholds;
    }
    void ShowKt310Format() override { ++kt310FormatShown_; }
    void ShowKt310Thresholds() override { ++kt310ThresholdsShown_; }

    // A page without a prepared write refuses silently.
    PageWrite PreparePageWrite(int pageIndex) override {
        return preparePageWrite_ ? preparePageWrite_(pageIndex) : PageWrite{PageRefusal{}};
    }

    std::optional<std::string> StorePageEdits() override { return std::nullopt; }

    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages_.emplace_back(std::string(caption) + ": " + std::string(text));
    }

    std::array<MapPageAccess, kPageCount> pages_;
    MapPageAccess panel_;
    TabHost tabs_;
    int tabUpdates_ = 0;
    // The device type the tab set is computed for (the operations' session holds the real one).
    DeviceType deviceType_ = DeviceType::Kt320;
    std::vector<std::pair<int, int>> shownEntries_;
    bool kt310Attached_ = false;
    bool thresholdsAttached_ = false;
    int kt310FormatShown_ = 0;
    int kt310ThresholdsShown_ = 0;
    std::function<PageWrite(int)> preparePageWrite_;
    std::vector<std::string> messages_;
};

} // namespace kelsun::testing
