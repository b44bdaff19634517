#pragma once

#include <string_view>

namespace kelsun {

// What the tab host model asks of the widgets that show it. The model calls these in the order
// in which a tab control and its page windows would change, so a view only mirrors each step.
class TabHostView {
public:
    virtual ~TabHostView() = default;

    // Inserts a tab with the caption at the position (0 <= position <= tab count). A tab inserted
    // at or before the selected one keeps the same tab selected (its position moves up by one).
    virtual void InsertTab(int position, std::string_view caption) = 0;
    // Removes the tab at the position (0 <= position < tab count).
    virtual void RemoveTab(int position) = 0;
    // Marks the tab at the position as selected; the model decides which page is shown.
    virtual void SelectTab(int position) = 0;
    // Shows or hides the page window with the page index (0..8).
    virtual void SetPageVisible(int page, bool visible) = 0;
};

} // namespace kelsun
