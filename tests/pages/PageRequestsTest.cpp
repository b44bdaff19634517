// What the five pages ask of the main window: the write and read buttons, and the selection
// notices that come from the user's choice only.
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigTransMode.h"
#include "view/BasicControls.h"
#include "view/ListPageControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>

namespace kelsun {
namespace {

using Calls = std::vector<std::string>;

// Acts on pages through their real widgets and compares what reaches a recorder put in the main
// window's place. Make hands out a page already tied to the fixture's one recorder, and Choose and
// Click then work a control found by its template id. Every page of a test writes to the same list
// of calls, so an expected list fixes the order across pages as well as within one. A test that
// wants a page's calls alone has to clear the list first.
class PageRequestsTest : public test::PageTest {
protected:
    // The page, wired to the recording requests as the main window wires it.
    template <typename Page> std::unique_ptr<Page> Make() {
        auto page = std::make_unique<Page>();
        // The page gets the address of the fixture's recorder, which outlives it: pages are locals
        // of a test body and are gone before the fixture is destroyed.
        page->SetRequests(&requests);
        return page;
    }

    // The user picks an item with the keyboard, as from the list.
    static void Choose(ConfigPage& page, int listId, int index) {
        auto* list = test::ControlOf<QComboBox>(page, listId);
        ASSERT_NE(list, nullptr);
        // Setting the index by code does not emit the list's user signal, so only the key press
        // after it counts as a choice. For index 3 the list is put on 2 and Down moves it to 3;
        // for index 0 it starts at -1, nothing selected.
        list->setCurrentIndex(index - 1);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }

    static void Click(ConfigPage& page, int buttonId) {
        auto* button = test::ControlOf<QPushButton>(page, buttonId);
        ASSERT_NE(button, nullptr);
        // click() works on a button that is not shown, but does nothing on a disabled one.
        button->click();
    }

    test::RecordingRequests requests;
};

TEST_F(PageRequestsTest, WriteAndReadButtons) {
    struct Case {
        std::unique_ptr<ConfigPage> page;
        int writeButton;
        int readButton;
        Calls calls;
    };
    // The read code is the write code plus 16 in each row, as 1 and 17 or 4 and 20. The second
    // number of a read is the item index, 0 for these pages.
    Case cases[] = {
        {Make<CConfigBasic>(),
         BasicControl::WriteButton,
         BasicControl::ReadButton,
         {"write 1", "read 17 0"}},
        {Make<CConfigNetwork>(),
         NetworkControl::WriteButton,
         NetworkControl::ReadButton,
         {"write 2", "read 18 0"}},
        {Make<CConfigMQTT>(),
         MqttControl::WriteButton,
         MqttControl::ReadButton,
         {"write 3", "read 19 0"}},
        {Make<CConfigTransMode>(),
         TransModeControl::WriteButton,
         TransModeControl::ReadButton,
         {"write 4", "read 20 0"}},
    };
    for (Case& c : cases) {
        // The recorder is shared by the four pages, so the calls of the page before must go first.
        requests.calls.clear();
        Click(*c.page, c.writeButton);
        Click(*c.page, c.readButton);
        EXPECT_EQ(requests.calls, c.calls) << c.page->PageIndex();
    }
}

TEST_F(PageRequestsTest, ThresholdPageWritesOnlyWithARecordAndNeverReads) {
    const auto page = Make<CConfigKT310Threshold>();
    Click(*page, Kt310ThresholdControl::WriteButton);
    Click(*page, Kt310ThresholdControl::ReadButton);
    EXPECT_TRUE(requests.calls.empty());

    DeviceConfig record;
    page->AttachRecord(record);
    // Read is clicked before write, so a list holding just "write 9" shows that the read button
    // stays silent even with a record attached.
    Click(*page, Kt310ThresholdControl::ReadButton);
    Click(*page, Kt310ThresholdControl::WriteButton);
    EXPECT_EQ(requests.calls, (Calls{"write 9"}));
}

TEST_F(PageRequestsTest, UserChoicesOfTabDecidingListsNotifyTheMainWindow) {
    const auto basic = Make<CConfigBasic>();
    const auto network = Make<CConfigNetwork>();
    const auto transMode = Make<CConfigTransMode>();
    Choose(*basic, BasicControl::WorkModeList, 2);
    Choose(*network, NetworkControl::ProtocolList, 2);
    Choose(*network, NetworkControl::HeartbeatResponseList, 3);
    Choose(*transMode, TransModeControl::DownstreamList, 1);
    // The basic page's list gives kind 2 and the lists of the other two pages give kind 3, so the
    // last three entries differ only by their place in the order.
    EXPECT_EQ(requests.calls, (Calls{"selection 2", "selection 3", "selection 3", "selection 3"}));
}

TEST_F(PageRequestsTest, OtherListsAndSelectionsByCodeNotifyNobody) {
    const auto basic = Make<CConfigBasic>();
    const auto network = Make<CConfigNetwork>();
    const auto mqtt = Make<CConfigMQTT>();
    const auto transMode = Make<CConfigTransMode>();
    Choose(*basic, BasicControl::BaudRateList, 3);
    Choose(*network, NetworkControl::RegistrationSettingList, 1);
    Choose(*mqtt, MqttControl::ClearSessionList, 1);
    Choose(*transMode, TransModeControl::UpstreamFormatList, 1);
    // These three lists do notify when the user chooses, as the test above shows; here only the
    // way of selecting differs.
    basic->SetComboIndex(BasicControl::WorkModeList, 1);
    network->SetComboIndex(NetworkControl::ProtocolList, 2);
    transMode->SetComboIndex(TransModeControl::DownstreamList, 3);
    EXPECT_TRUE(requests.calls.empty());
}

TEST_F(PageRequestsTest, MqttPasswordIsMaskedUntilShown) {
    const auto page = Make<CConfigMQTT>();
    page->SetText(MqttControl::PasswordEdit, "s3cret"_gbk);
    auto* password = test::ControlOf<QLineEdit>(*page, MqttControl::PasswordEdit);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The masking character depends on the style, so the test asks only that the display differs
    // from the text.
    EXPECT_NE(password->displayText(), QStringLiteral("s3cret"));
    EXPECT_EQ(page->Text(MqttControl::PasswordEdit), "s3cret"_gbk);

    auto* show = page->findChild<QCheckBox*>(QStringLiteral("checkShowPassword"));
    ASSERT_NE(show, nullptr);
    show->click();
    EXPECT_EQ(password->displayText(), QStringLiteral("s3cret"));
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

} // namespace
} // namespace kelsun
