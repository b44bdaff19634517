#pragma once

#include "models/PageTable.h"
#include "view/TabHostView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelsun {

// The page selections that decide which tabs are present, as the page lists hold them
// (list index, -1 when nothing is selected).
struct TabSelections {
    // False for a model whose tabs identification fits once (ModelDescriptor::tabsFollowWorkMode).
    bool tabsFollowWorkMode = true;
    int workMode = -1;          // Basic page, work mode list 1098
    int networkProtocol = -1;   // Network page, protocol list 1046 (2 = "MQTT")
    int heartbeatResponse = -1; // Network page, heartbeat response list 1078
    int transDownstream = -1;   // transfer-mode page, downstream list 1042
    int pollReportFormat = -1;  // poll command page, report format list 1111
    int pollDownstream = -1;    // poll command page, downstream list 1113
};

// The tab host of the main window as a plain model: which page each tab shows, the selected tab,
// the tab position whose page was last shown, and which page windows are visible. Every change is
// mirrored to the view (if any) step by step.
//
// One deliberate difference from a bare tab control: removing the selected tab selects tab 0
// (whose page, page 0, is the one then shown), so the selection always names the visible page;
// a tab control that can show "no selection" is not needed.
class TabHost {
public:
    explicit TabHost(TabHostView* view = nullptr) : view_(view) {}

    // Start-up: the nine tabs in page order, page 0 shown and every other page hidden, tab 0
    // selected, ShownTabPos 0.
    void CreateTabs();

    // Position of the tab of the page, or -1 when the page has no tab.
    int FindPageTab(int page) const;
    // Page shown by the tab at the position, or -1 when no tab is there.
    int PageAtTab(int position) const;
    // Inserts the page's tab at the position (appended when past the end) unless the page already
    // has a tab (a present tab is never moved). A negative position inserts nothing.
    void InsertPageTab(int page, int position);
    // Removes the page's tab when present.
    void RemovePageTab(int page);
    // Hides the page last shown and shows the page of the selected tab.
    void ShowSelectedPage();
    // The user chose the tab at the position (the tab control's selection-change notice).
    void ChooseTab(int position);
    // Recomputes the tab set from the selections, then shows the selected page.
    void UpdatePageTabs(const TabSelections& selections);

    int TabCount() const { return static_cast<int>(tabs_.size()); }
    int SelectedTab() const { return selected_; }
    std::uint8_t ShownTabPos() const { return shownTabPos_; }
    bool PageVisible(int page) const;
    // The page of every tab, in tab order.
    const std::vector<int>& TabPages() const { return tabs_; }

private:
    void SetPageVisible(int page, bool visible);
    void SelectTab(int position);

    TabHostView* view_;
    std::vector<int> tabs_;
    int selected_ = -1;
    std::uint8_t shownTabPos_ = 0;
    std::array<bool, kPageCount> visible_{};
};

} // namespace kelsun
