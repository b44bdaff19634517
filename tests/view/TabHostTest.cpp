/*
 * Tests the tab model TabHost against a fake tab control that carries out the calls it receives.
 * UpdatePageTabs works out from the list selections which pages have a tab, while ChooseTab
 * follows a click of the user. Tabs are counted by position and pages by a fixed number, and the
 * two differ as soon as a tab is missing. ExpectShown compares model and control after a change,
 * so a correct model that sends a wrong call fails too.
 */
#include "view/TabHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

// A tab control as the view sees it: captions in order, a selection that follows its tab on
// insertion, and no selection when the selected tab is deleted (the model must re-select).
class FakeTabControl : public TabHostView {
public:
    void InsertTab(int position, std::string_view caption) override {
        captions.insert(captions.begin() + position, std::string(caption));
        // A tab inserted at the selected position pushes the selected one to the right: with 2
        // selected, an insertion at 2 makes it 3. With no selection the -1 stays, as it is below
        // every valid position.
        if (selected >= position) {
            ++selected;
        }
    }
    void RemoveTab(int position) override {
        captions.erase(captions.begin() + position);
        // With 3 selected, removing 2 leaves the same tab selected at position 2.
        if (position < selected) {
            --selected;
        } else if (position == selected) {
            selected = -1;
        }
    }
    void SelectTab(int position) override { selected = position; }
    // Indexed by page number, not by tab position, so a page without a tab has its entry too.
    void SetPageVisible(int page, bool isVisible) override {
        visible[static_cast<std::size_t>(page)] = isVisible;
    }

    std::vector<std::string> captions;
    int selected = -1;
    std::array<bool, kPageCount> visible{};
};

// Turns page numbers into captions, the only thing the control knows about a tab, so that both
// sides can be compared.
std::vector<std::string> CaptionsOf(const std::vector<int>& pages) {
    std::vector<std::string> captions;
    for (int page : pages) {
        captions.emplace_back(TabCaptions[static_cast<std::size_t>(page)]);
    }
    return captions;
}

class TabHostTest : public ::testing::Test {
protected:
    // The control starts empty and without a selection, so the tabs must be created before a test
    // can use them.
    TabHostTest() { host.CreateTabs(); }

    // The one visible page is the page of the selected tab, and the view shows the same.
    void ExpectShown(int page) {
        EXPECT_EQ(host.PageAtTab(host.SelectedTab()), page);
        // Goes through all pages, including those without a tab, because a page must also be
        // hidden once its tab is gone.
        for (int k = 0; k < kPageCount; ++k) {
            EXPECT_EQ(host.PageVisible(k), k == page) << "page " << k;
            EXPECT_EQ(view.visible[static_cast<std::size_t>(k)], k == page) << "view page " << k;
        }
        EXPECT_EQ(view.captions, CaptionsOf(host.TabPages()));
        EXPECT_EQ(view.selected, host.SelectedTab());
    }

    // The user clicks the page's tab: the tab control selects it, then notifies the model.
    void Choose(int page) {
        // The page must have a tab, as FindPageTab answers -1 otherwise and that would become the
        // selection.
        view.selected = host.FindPageTab(page);
        host.ChooseTab(view.selected);
    }

    // Declared before the host, so that it exists when the host receives its address and outlives
    // it.
    FakeTabControl view;
    TabHost host{&view};
};

TEST_F(TabHostTest, StartsWithNineTabsInPageOrderAndBasicPageShown) {
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(host.SelectedTab(), 0);
    EXPECT_EQ(host.ShownTabPos(), 0);
    ExpectShown(kPageBasic);
}

TEST_F(TabHostTest, LookupsAnswerMinusOneOutsideTheTabs) {
    // Removing page 2 moves later tabs one to the left: page 3 is now at tab 2, and position 8 no
    // longer exists.
    host.RemovePageTab(kPageMqtt);
    EXPECT_EQ(host.FindPageTab(kPageMqtt), -1);
    EXPECT_EQ(host.FindPageTab(kPageTransMode), 2);
    EXPECT_EQ(host.PageAtTab(2), kPageTransMode);
    EXPECT_EQ(host.PageAtTab(8), -1);
    EXPECT_EQ(host.PageAtTab(-1), -1);
    EXPECT_EQ(host.FindPageTab(9), -1);
}

// A page that has a tab keeps its place, so asking for position 2 leaves the JSON page at 5.
// Position 40 appends it at 8, and a negative position inserts nothing.
TEST_F(TabHostTest, InsertNeverMovesAPresentTabAndAppendsPastTheEnd) {
    host.InsertPageTab(kPageJson, 2);
    EXPECT_EQ(host.FindPageTab(kPageJson), 5);

    host.RemovePageTab(kPageJson);
    host.InsertPageTab(kPageJson, 40);
    EXPECT_EQ(host.FindPageTab(kPageJson), 8);

    host.RemovePageTab(kPageJson);
    host.InsertPageTab(kPageJson, -1);
    EXPECT_EQ(host.FindPageTab(kPageJson), -1);
    host.RemovePageTab(kPageJson); // absent: nothing happens
    EXPECT_EQ(host.TabCount(), 8);
    // An insertion hides the selected page, as the last test shows, so it is shown again before
    // the comparison.
    host.ShowSelectedPage();
    ExpectShown(kPageBasic);
}

struct TabSetCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    TabSelections selections;
    std::vector<int> pages;
};

class TabSetTest : public TabHostTest, public ::testing::WithParamInterface<TabSetCase> {};

// Each case starts from the full set of nine tabs. The Basic page stays selected because page 0 is
// in every expected set.
TEST_P(TabSetTest, SelectionsGiveTheTabSet) {
    host.UpdatePageTabs(GetParam().selections);
    EXPECT_EQ(CaptionsOf(host.TabPages()), CaptionsOf(GetParam().pages));
    ExpectShown(kPageBasic);
}

// Whether the tabs follow the work mode (every model but the KT310-C).
constexpr bool kGateway = true;
// Here the work mode removes no tabs: in the two Kt310C cases, only the MQTT page 2 depends on a
// selection, being present with protocol 2 and absent with 0.
constexpr bool kFittedOnce = false;
// A list without a selection, which is not the same as 0: in work mode 2, report format 0 gives no
// JSON tabs in Poll_Transparent, while kNone gives pages 5 and 6 in Poll_NoReportFormat.
constexpr int kNone = -1;

// Fields: tabs follow the work mode, work mode, protocol, heartbeat response, trans downstream,
// poll report format, poll downstream.
INSTANTIATE_TEST_SUITE_P(
    UpdatePageTabs, TabSetTest,
    ::testing::Values(
        TabSetCase{"NoProfile", {kGateway, 0, kNone, kNone, kNone, kNone, kNone}, {0, 1}},
        TabSetCase{"Config_Mqtt", {kGateway, 0, 2, 3, 3, 1, 3}, {0, 1, 2}},
        TabSetCase{"Config_Udp", {kGateway, 0, 1, kNone, kNone, kNone, kNone}, {0, 1}},
        TabSetCase{"Trans", {kGateway, 1, 0, 0, 0, kNone, kNone}, {0, 1, 3}},
        TabSetCase{"Trans_HeartbeatJson_Mqtt", {kGateway, 1, 2, 3, 0, 0, 0}, {0, 1, 2, 3, 5, 6}},
        TabSetCase{"Trans_DownstreamJson", {kGateway, 1, 0, kNone, 3, 0, 0}, {0, 1, 3, 5, 6}},
        TabSetCase{"Trans_PollJsonIgnored", {kGateway, 1, 0, 0, 0, 1, 3}, {0, 1, 3}},
        TabSetCase{"Poll_Transparent", {kGateway, 2, 0, 0, 3, 0, 0}, {0, 1, 4}},
        TabSetCase{"Poll_ReportJson", {kGateway, 2, 0, 0, 0, 1, 0}, {0, 1, 4, 5, 6}},
        TabSetCase{"Poll_NoReportFormat", {kGateway, 2, 0, 0, 0, kNone, 0}, {0, 1, 4, 5, 6}},
        TabSetCase{"Poll_DownstreamJson", {kGateway, 2, 0, 0, 0, 0, 3}, {0, 1, 4, 5, 6}},
        TabSetCase{"Poll_HeartbeatJson_Mqtt", {kGateway, 2, 2, 3, 0, 0, 0}, {0, 1, 2, 4, 5, 6}},
        TabSetCase{"NoWorkMode", {kGateway, kNone, 0, 3, 3, 0, 3}, {0, 1, 3, 4, 5, 6, 7, 8}},
        TabSetCase{"Kt310C_Mqtt", {kFittedOnce, 0, 2, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        TabSetCase{"Kt310C_Tcp", {kFittedOnce, 1, 0, 3, 0, 0, 0}, {0, 1, 3, 4, 5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<TabSetCase>& info) { return std::string(info.param.name); });

TEST_F(TabHostTest, WorkModeTwoToOneKeepsTheJsonTabsWhereTheyAre) {
    host.UpdatePageTabs({kGateway, 2, 2, 3, 0, 0, 0});
    ASSERT_EQ(host.TabPages(), (std::vector<int>{0, 1, 2, 4, 5, 6}));

    // Page 4 goes and page 3 comes. It must be inserted before the JSON pages, which stay at
    // positions 4 and 5.
    host.UpdatePageTabs({kGateway, 1, 2, 3, 0, 0, 0});
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1, 2, 3, 5, 6}));
    ExpectShown(kPageBasic);
}

TEST_F(TabHostTest, RemovingTheSelectedTabShowsTheBasicPage) {
    host.UpdatePageTabs({kGateway, 1, 0, 3, 0, 0, 0});
    Choose(kPageJson);
    ExpectShown(kPageJson);

    // Work mode 0 takes the selected JSON tab away. The control is then left without a selection,
    // so the model has to select tab 0 itself.
    host.UpdatePageTabs({kGateway, 0, 0, 3, 0, 0, 0});
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1}));
    EXPECT_EQ(host.SelectedTab(), 0);
    ExpectShown(kPageBasic);
}

TEST_F(TabHostTest, RemovingATabRightOfTheSelectedOneKeepsItsPage) {
    host.UpdatePageTabs({kGateway, 1, 0, 3, 0, 0, 0});
    Choose(kPageTransMode);

    // Without the heartbeat value 3 the pages 5 and 6 go. Both lie right of the selected tab, so
    // its position stays 2.
    host.UpdatePageTabs({kGateway, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(host.SelectedTab(), 2);
    ExpectShown(kPageTransMode);
}

TEST_F(TabHostTest, RemovingATabLeftOfTheSelectedOneKeepsItsPage) {
    host.UpdatePageTabs({kGateway, 2, 2, 3, 0, 0, 0});
    Choose(kPageJsonTemplate);

    // The MQTT tab at position 2 goes, so the selected page moves from position 5 to 4.
    host.UpdatePageTabs({kGateway, 2, 0, 3, 0, 0, 0});
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1, 4, 5, 6}));
    EXPECT_EQ(host.SelectedTab(), 4);
    ExpectShown(kPageJsonTemplate);
}

TEST_F(TabHostTest, SelectingMqttBeforeTheSelectedTabKeepsItsPage) {
    host.UpdatePageTabs({kGateway, 1, 0, 0, 0, 0, 0});
    Choose(kPageTransMode);

    // The new tab takes position 2, exactly where the selected tab is, which moves on to 3.
    host.UpdatePageTabs({kGateway, 1, 2, 0, 0, 0, 0});
    EXPECT_EQ(host.TabPages(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(host.FindPageTab(kPageMqtt), 2);
    EXPECT_EQ(host.SelectedTab(), 3);
    ExpectShown(kPageTransMode);
}

TEST_F(TabHostTest, ChoosingTabsShowsOnePageAtATime) {
    // Gives six tabs, at positions 0 to 5, so 6 is the first position without one.
    host.UpdatePageTabs({kGateway, 2, 2, 3, 0, 0, 0});
    for (int page : {kPageJson, kPageMqtt, kPagePollCommand, kPageBasic, kPageJsonTemplate}) {
        Choose(page);
        ExpectShown(page);
    }
    host.ChooseTab(6); // no tab there: ignored
    ExpectShown(kPageJsonTemplate);
}

// Calls InsertPageTab directly to show its side effect: the shown position moves to the new tab
// while the selection stays on the Basic page. A caller therefore has to finish with
// ShowSelectedPage to bring the two together again.
TEST_F(TabHostTest, ShowSelectedPageAfterInsertShowsTheSelectedPage) {
    host.UpdatePageTabs({kGateway, 0, 0, 0, 0, 0, 0});
    host.InsertPageTab(kPageKt310, 2);
    EXPECT_EQ(host.ShownTabPos(), 2);
    EXPECT_FALSE(host.PageVisible(kPageBasic)); // hidden until the selected page is shown again
    host.ShowSelectedPage();
    ExpectShown(kPageBasic);
    Choose(kPageKt310);
    ExpectShown(kPageKt310);
}

} // namespace
} // namespace kelsun
