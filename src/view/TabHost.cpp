/*
 * Keeps the row of page tabs and decides which page is visible. tabs_ holds page numbers in tab
 * order, selected_ the chosen position and shownTabPos_ the position whose page ShowSelectedPage
 * hides next. UpdatePageTabs adds and removes tabs to suit the current selections and finishes by
 * showing the selected page, because the steps in between may hide it. The view is optional:
 * without one, the same state is kept and can still be queried.
 */
#include "view/TabHost.h"

namespace kelsun {

namespace {

// Index of the "Modbus JSON 转 RTU" item in the heartbeat-response and downstream lists.
constexpr int kJsonToRtu = 3;
// Index of "MQTT" in the Network page's protocol list.
constexpr int kProtocolMqtt = 2;
// Index of "数据透传" in the poll command page's report format list.
constexpr int kReportTransparent = 0;

bool ValidPage(int page) {
    return page >= 0 && page < kPageCount;
}

} // namespace

void TabHost::CreateTabs() {
    for (int page = 0; page < kPageCount; ++page) {
        tabs_.insert(tabs_.begin() + page, page);
        if (view_ != nullptr) {
            view_->InsertTab(page, TabCaptions[static_cast<std::size_t>(page)]);
        }
    }
    shownTabPos_ = 0;
    for (int page = 0; page < kPageCount; ++page) {
        // All pages but the Basic page start hidden, to match the selection of tab 0 below.
        SetPageVisible(page, page == kPageBasic);
    }
    SelectTab(0);
}

int TabHost::FindPageTab(int page) const {
    for (std::size_t position = 0; position < tabs_.size(); ++position) {
        if (tabs_[position] == page) {
            return static_cast<int>(position);
        }
    }
    return -1;
}

// Gives -1 for a position outside the row. SetPageVisible ignores that number, so callers pass the
// result on unchecked.
int TabHost::PageAtTab(int position) const {
    if (position < 0 || position >= TabCount()) {
        return -1;
    }
    return tabs_[static_cast<std::size_t>(position)];
}

void TabHost::InsertPageTab(int page, int position) {
    // A page that already has a tab is left where it is, which lets UpdatePageTabs ask for the
    // same tab on each call.
    if (!ValidPage(page) || position < 0 || FindPageTab(page) >= 0) {
        return;
    }
    // Hides the selected page without showing another; the ShowSelectedPage at the end of
    // UpdatePageTabs brings it back.
    if (selected_ >= 0) {
        SetPageVisible(PageAtTab(selected_), false);
    }
    // A position past the end means the end: 5 in a row of 3 tabs inserts at 3.
    const int at = position > TabCount() ? TabCount() : position;
    tabs_.insert(tabs_.begin() + at, page);
    if (view_ != nullptr) {
        view_->InsertTab(at, TabCaptions[static_cast<std::size_t>(page)]);
    }
    if (selected_ >= at) {
        ++selected_; // the same tab stays selected
    }
    shownTabPos_ = static_cast<std::uint8_t>(position);
}

void TabHost::RemovePageTab(int page) {
    const int removed = FindPageTab(page);
    if (removed < 0) {
        return;
    }
    // Position and page are read before the erase, which shifts later tabs down by one.
    const int selected = selected_;
    const int selectedPage = PageAtTab(selected);
    tabs_.erase(tabs_.begin() + removed);
    if (view_ != nullptr) {
        view_->RemoveTab(removed);
    }
    // A tab behind the selected one went, so the selection keeps its position and its page stays
    // visible.
    if (selected < removed) {
        shownTabPos_ = static_cast<std::uint8_t>(selected);
        return;
    }
    // Both pages are hidden, since the selected one may differ from the removed one. With tab 4
    // selected, removing tab 2 moves the selection to 3.
    SetPageVisible(selectedPage, false);
    SetPageVisible(page, false);
    shownTabPos_ = 0;
    // The selection follows its tab; when the selected tab itself went, tab 0 takes over.
    SelectTab(selected == removed ? 0 : selected - 1);
}

void TabHost::ShowSelectedPage() {
    // Hiding comes before showing, so when both positions name the same page it ends up visible.
    const int lastShown = shownTabPos_ >= kPageCount ? 0 : shownTabPos_;
    SetPageVisible(PageAtTab(lastShown), false);
    shownTabPos_ = static_cast<std::uint8_t>(selected_);
    // A selection of -1 turns into 255 in the byte, and this check brings it back to tab 0.
    if (shownTabPos_ >= kPageCount) {
        shownTabPos_ = 0;
    }
    SetPageVisible(PageAtTab(shownTabPos_), true);
}

void TabHost::ChooseTab(int position) {
    if (position < 0 || position >= TabCount()) {
        return;
    }
    // Unlike SelectTab, this does not pass the position to the view, but it does switch the pages.
    selected_ = position;
    ShowSelectedPage();
}

void TabHost::UpdatePageTabs(const TabSelections& selections) {
    // Shifts the positions after the MQTT tab: the work mode's tabs start at 2 without it and at 3
    // with it.
    int mqtt = 0;
    if (selections.networkProtocol == kProtocolMqtt) {
        InsertPageTab(kPageMqtt, 2);
        mqtt = 1;
    } else {
        RemovePageTab(kPageMqtt);
    }
    if (selections.tabsFollowWorkMode) {
        switch (selections.workMode) {
        case 0:
            for (int page : {kPageTransMode, kPageJsonTemplate, kPageJson, kPagePollCommand,
                             kPageKt310, kPageKt310Threshold}) {
                RemovePageTab(page);
            }
            break;
        case 1:
            RemovePageTab(kPageKt310);
            RemovePageTab(kPageKt310Threshold);
            InsertPageTab(kPageTransMode, mqtt + 2);
            if (selections.heartbeatResponse == kJsonToRtu ||
                selections.transDownstream == kJsonToRtu) {
                // The poll command tab goes before the JSON tabs are inserted, so that mqtt + 3
                // falls right behind the transmission mode tab.
                RemovePageTab(kPagePollCommand);
                InsertPageTab(kPageJson, mqtt + 3);
                InsertPageTab(kPageJsonTemplate, mqtt + 4);
            } else {
                RemovePageTab(kPageJsonTemplate);
                RemovePageTab(kPageJson);
                RemovePageTab(kPagePollCommand);
            }
            break;
        case 2:
            // Removed before the insertion below, so the poll command tab takes this place ahead
            // of JSON tabs that are already there.
            RemovePageTab(kPageTransMode);
            RemovePageTab(kPageKt310);
            RemovePageTab(kPageKt310Threshold);
            InsertPageTab(kPagePollCommand, mqtt + 2);
            // The JSON tabs go only when all three conditions hold; a single list set to the JSON
            // conversion is enough to keep them.
            if (selections.pollReportFormat == kReportTransparent &&
                selections.pollDownstream != kJsonToRtu &&
                selections.heartbeatResponse != kJsonToRtu) {
                RemovePageTab(kPageJson);
                RemovePageTab(kPageJsonTemplate);
            } else {
                InsertPageTab(kPageJson, mqtt + 3);
                InsertPageTab(kPageJsonTemplate, mqtt + 4);
            }
            break;
        default: // no work mode selected: the tab set stays as it is
            break;
        }
    }
    ShowSelectedPage();
}

bool TabHost::PageVisible(int page) const {
    return ValidPage(page) && visible_[static_cast<std::size_t>(page)];
}

void TabHost::SetPageVisible(int page, bool visible) {
    if (!ValidPage(page)) {
        return;
    }
    // The flag is recorded even without a view, and PageVisible answers from it.
    visible_[static_cast<std::size_t>(page)] = visible;
    if (view_ != nullptr) {
        view_->SetPageVisible(page, visible);
    }
}

void TabHost::SelectTab(int position) {
    selected_ = position;
    if (view_ != nullptr) {
        view_->SelectTab(position);
    }
}

} // namespace kelsun
