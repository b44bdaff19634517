/*
 * Puts a tab bar above a set of pages that share one rectangle. Tabs and pages are separate: a tab
 * position is not a page index, and selecting a tab here shows no page. A user's choice goes out
 * through TabChosen, and the caller switches pages with SetPageVisible.
 */
#include "app/PageTabControl.h"

#include "pages/Utf8Text.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

namespace kelsun {

namespace {

// Height of the tab row in the main window's dialog template, which the page rectangle keeps clear.
constexpr int kTabRowHeight = 25;
constexpr int kPageMargin = 8;

} // namespace

PageTabControl::PageTabControl(QWidget* parent) : QFrame(parent), tabBar_(new QTabBar(this)) {
    setFrameShape(QFrame::StyledPanel);
    tabBar_->setObjectName(QStringLiteral("pageTabBar"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    connect(tabBar_, &QTabBar::currentChanged, this, &PageTabControl::TabChosen);
    LayOut();
}

void PageTabControl::AddPage(int pageIndex, QWidget* page) {
    // The checked access throws on an index out of range, before the page is touched.
    pages_.at(static_cast<std::size_t>(pageIndex)) = page;
    page->setParent(this);
    page->hide();
    page->setGeometry(PageRect());
}

QRect PageTabControl::PageRect() const {
    const QRect client = contentsRect();
    // The row keeps at least its fixed height: a bar that wants 22 pixels still leaves 25, one
    // that wants 30 gets 30.
    const int top = std::max(kTabRowHeight, tabBar_->sizeHint().height());
    return client.adjusted(0, top, -kPageMargin, -kPageMargin);
}

void PageTabControl::InsertTab(int position, std::string_view caption) {
    // Inserting or removing a tab can change the current one, which would reach TabChosen as if
    // the user had clicked.
    const QSignalBlocker quiet(tabBar_);
    tabBar_->insertTab(position, FromUtf8(caption));
    LayOut(); // the tab row takes its height from its tabs
}

void PageTabControl::RemoveTab(int position) {
    const QSignalBlocker quiet(tabBar_);
    tabBar_->removeTab(position);
    LayOut();
}

void PageTabControl::SelectTab(int position) {
    // Silent too, so a caller that selects a tab must switch the pages itself.
    const QSignalBlocker quiet(tabBar_);
    tabBar_->setCurrentIndex(position);
}

void PageTabControl::SetPageVisible(int page, bool visible) {
    // An index without a page is passed over.
    if (QWidget* window = pages_.at(static_cast<std::size_t>(page))) {
        window->setVisible(visible);
    }
}

void PageTabControl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOut();
}

void PageTabControl::LayOut() {
    const QRect client = contentsRect();
    tabBar_->setGeometry(client.x(), client.y(), client.width(), tabBar_->sizeHint().height());
    // Hidden pages are resized too, so they already fit when shown.
    for (QWidget* page : pages_) {
        if (page != nullptr) {
            page->setGeometry(PageRect());
        }
    }
}

} // namespace kelsun
