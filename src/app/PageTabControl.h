#pragma once

#include "models/PageTable.h"
#include "view/TabHostView.h"

#include <QFrame>

#include <array>

class QTabBar;

namespace kelsun {

// Tab control 1079: a framed area with a row of tabs on top and the page windows as its children.
// It only mirrors the TabHost model (as its view); the one thing it reports back is the user's
// choice of a tab. Changes made by the model notify nobody.
class PageTabControl : public QFrame, public TabHostView {
    Q_OBJECT

public:
    explicit PageTabControl(QWidget* parent = nullptr);

    QTabBar* TabBar() const { return tabBar_; }
    // Makes the page window a child of the control, hidden, at the page rectangle.
    void AddPage(int pageIndex, QWidget* page);
    // Where pages sit: the client rectangle with its top edge moved down past the tab row (25
    // pixels, more when the tab row is taller) and its right and bottom edges moved in by 8.
    QRect PageRect() const;

    void InsertTab(int position, std::string_view caption) override;
    void RemoveTab(int position) override;
    void SelectTab(int position) override;
    void SetPageVisible(int page, bool visible) override;

signals:
    // The user selected the tab at the position.
    void TabChosen(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tab row across the top, the pages at the page rectangle.
    void LayOut();

    QTabBar* tabBar_;
    std::array<QWidget*, kPageCount> pages_{};
};

} // namespace kelsun
