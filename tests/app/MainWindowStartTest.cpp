/*
 * Checks the state in which the main window comes up, before any port is opened: its controls,
 * page tabs, status line and first log text. A table holds one row for each control; one test
 * walks it to compare kind, text and state, and another compares its ids with those found in the
 * window, so that neither can gain a control alone. Most tests leave the window unshown and
 * therefore ask for visibility relative to the dialog.
 */
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "app/PageTabControl.h"
#include "view/MainWindowControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <set>

namespace kelsun {
namespace {

class MainWindowStartTest : public test::GuiTest {
protected:
    // A missing control is reported with its id but null is still returned, because a fatal
    // assertion cannot be used in a function that returns a value. Callers that go on to use the
    // control rely on the id being present.
    QWidget* Control(int id) {
        QWidget* control = dialog.Control(id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // Reads the text through whichever base class fits; check boxes and push buttons both pass as
    // QAbstractButton. Any other kind, such as a combo box, gives an empty string, so its row in
    // the table has nullptr as text.
    QString TextOf(int id) {
        QWidget* control = Control(id);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            return button->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            return edit->text();
        }
        return {};
    }

    test::RecordingPrompt prompt;
    // Declared after the prompt it is given, so it is built later and destroyed earlier.
    CKelsunDlg dialog{test::Services(prompt), LaunchOptions{}};
};

// One row of expectations. An empty text and nullptr differ: "" demands that the control shows
// nothing, as for the device fields at start, while nullptr skips the comparison.
struct ControlCase {
    int id;
    const char* className;
    const char* text; // nullptr: not checked
    bool visible;
    bool enabled;
};

// Every control of the window in template order, with its start-up state.
constexpr ControlCase kControls[] = {
    {MainControl::SerialPortList, "QComboBox", nullptr, true, true},
    {MainControl::OpenPortButton, "QPushButton", "打开串口", true, true},
    {MainControl::BaudRateList, "QComboBox", nullptr, true, true},
    {MainControl::DataBitsList, "QComboBox", nullptr, true, true},
    {MainControl::StopBitsList, "QComboBox", nullptr, true, true},
    {MainControl::ParityList, "QComboBox", nullptr, true, true},
    {MainControl::SendButton, "QPushButton", "发送", true, true},
    {MainControl::ClearSendButton, "QPushButton", "清除发送", false, true},
    {MainControl::LogEdit, "QPlainTextEdit", nullptr, true, true},
    {MainControl::PortStatusText, "QLabel", nullptr, false, true},
    {MainControl::WebAddressLabel, "QLabel", nullptr, true, true},
    {MainControl::TimedSendBox, "QCheckBox", "定时发送", true, true},
    {MainControl::SendPeriodEdit, "QLineEdit", "6000", true, true},
    {MainControl::HexShowBox, "QCheckBox", "HEX显示", false, false},
    {MainControl::HexSendBox, "QCheckBox", "HEX发送", false, false},
    {MainControl::ProductLabel, "QLabel", "产品型号", true, true},
    {MainControl::ImeiLabel, "QLabel", "设备IMEI", true, true},
    {MainControl::SerialNumberLabel, "QLabel", "设备序列号", true, true},
    {MainControl::ImsiLabel, "QLabel", "物卡IMSI", true, true},
    {MainControl::IccidLabel, "QLabel", "物卡ICCID", true, true},
    {MainControl::FactoryResetButton, "QPushButton", "恢复出厂设置", true, true},
    {MainControl::FirmwareLabel, "QLabel", "固件版本", true, true},
    {MainControl::ProductEdit, "QLineEdit", "", true, true},
    {MainControl::FirmwareEdit, "QLineEdit", "", true, true},
    {MainControl::ImeiEdit, "QLineEdit", "", true, true},
    {MainControl::SerialNumberEdit, "QLineEdit", "", true, true},
    {MainControl::ImsiEdit, "QLineEdit", "", true, true},
    {MainControl::IccidEdit, "QLineEdit", "", true, true},
    {MainControl::SignalEdit, "QLineEdit", "", true, true},
    {MainControl::RestartButton, "QPushButton", "重启设备", false, true},
    {MainControl::TemperatureEdit, "QLineEdit", "", true, true},
    {MainControl::HumidityEdit, "QLineEdit", "", true, true},
    {MainControl::TemperatureLabel, "QLabel", "温度(°C)", true, true},
    {MainControl::HumidityLabel, "QLabel", "湿度(RH%)", true, true},
    {MainControl::ClearLogButton, "QPushButton", "清除接收", true, true},
    {MainControl::RefreshButton, "QPushButton", "刷新", true, true},
    {MainControl::WatchButton, "QPushButton", "监测", true, true},
    {MainControl::ConfigModeBox, "QCheckBox", "Hex显示", false, true},
    {MainControl::PageTabs, "kelsun::PageTabControl", nullptr, true, true},
    {MainControl::SignalLabel, "QLabel", "信号强度(1-31)", true, true},
    {MainControl::PortList, "QComboBox", nullptr, false, true},
    {MainControl::FindDeviceButton, "QPushButton", "发现设备", true, true},
    {MainControl::CommandList, "QComboBox", nullptr, true, true},
    {MainControl::HiddenEdit, "QLineEdit", "", false, true},
    {MainControl::DevicePortLabel, "QLabel", "被配置的串口", false, true},
    {MainControl::StatusText, "QLabel", "无设备连接", true, true},
    {MainControl::ReadConfigButton, "QPushButton", "读设备配置", true, true},
    {MainControl::WriteConfigButton, "QPushButton", "写设备配置", true, true},
    {MainControl::ToolsButton, "QPushButton", "工具", false, true},
    {MainControl::RestartAfterWriteBox, "QCheckBox", "写完自重启", false, true},
    {MainControl::ConfigFileButton, "QPushButton", "配置文件", true, true},
};

TEST_F(MainWindowStartTest, EveryControlHasItsKindTextAndState) {
    for (const ControlCase& expected : kControls) {
        // Adds the id to every failure reported in this round of the loop, since the checks below
        // do not name the control themselves.
        SCOPED_TRACE(expected.id);
        QWidget* control = Control(expected.id);
        ASSERT_NE(control, nullptr);
        // className() names the object's own class with its namespace, not a base class. That is
        // why the tab control's row reads kelsun::PageTabControl, and why replacing a control by a
        // subclass with its own Q_OBJECT needs a change in the table.
        EXPECT_STREQ(control->metaObject()->className(), expected.className);
        EXPECT_FALSE(control->objectName().isEmpty());
        if (expected.text != nullptr) {
            EXPECT_EQ(TextOf(expected.id), QString::fromUtf8(expected.text));
        }
        // The dialog has not been shown, so isVisible() would be false for every control.
        // isVisibleTo() tells whether the control would appear once the dialog does: false for the
        // hidden ClearSendButton, true for SendButton.
        EXPECT_EQ(control->isVisibleTo(&dialog), expected.visible);
        EXPECT_EQ(control->isEnabled(), expected.enabled);
    }
}

// A control added to the form without a row here, or two names for one id, would leave the
// window's ids and MainWindowControls.h apart.
TEST_F(MainWindowStartTest, TheTableHoldsEachControlOfTheWindowOnce) {
    std::set<int> listed;
    for (const ControlCase& control : kControls) {
        // insert() reports false when the id is already in the set, so a second row for the same
        // control fails here.
        EXPECT_TRUE(listed.insert(control.id).second) << control.id;
    }
    std::set<int> present;
    // Only direct children count, because the controls on the pages carry a controlId as well but
    // sit deeper, below the tab control.
    for (const QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Negative ids mark template frames that no code reaches.
        if (const QVariant id = control->property("controlId"); id.isValid() && id.toInt() >= 0) {
            present.insert(id.toInt());
        }
    }
    // Comparing whole sets catches both directions: a control without a row, and a row whose
    // control is not a direct child of the window.
    EXPECT_EQ(listed, present);
}

TEST_F(MainWindowStartTest, ReadOnlyFieldsAndCheckStates) {
    for (int id :
         {MainControl::ProductEdit, MainControl::FirmwareEdit, MainControl::ImeiEdit,
          MainControl::SerialNumberEdit, MainControl::ImsiEdit, MainControl::IccidEdit,
          MainControl::SignalEdit, MainControl::TemperatureEdit, MainControl::HumidityEdit}) {
        EXPECT_TRUE(qobject_cast<QLineEdit*>(Control(id))->isReadOnly()) << id;
    }
    for (int id : {MainControl::SignalEdit, MainControl::TemperatureEdit, MainControl::HumidityEdit,
                   MainControl::SendPeriodEdit}) {
        // alignment() also holds a vertical flag, so the horizontal part is masked out before it
        // is compared.
        EXPECT_EQ(qobject_cast<QLineEdit*>(Control(id))->alignment() & Qt::AlignHCenter,
                  Qt::AlignHCenter)
            << id;
    }
    auto* log = qobject_cast<QPlainTextEdit*>(Control(MainControl::LogEdit));
    EXPECT_TRUE(log->isReadOnly());
    // Being read-only must not stop the user from selecting log text with the mouse in order to
    // copy it.
    EXPECT_TRUE(log->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Control(MainControl::TimedSendBox))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Control(MainControl::ConfigModeBox))->isChecked());
    // This box is hidden at start, as its row in the table says, yet it has to be checked.
    EXPECT_TRUE(
        qobject_cast<QAbstractButton*>(Control(MainControl::RestartAfterWriteBox))->isChecked());
    EXPECT_FALSE(qobject_cast<QComboBox*>(Control(MainControl::SerialPortList))->isEditable());
    // Unlike the port list above, this list also accepts text that is not among its items.
    EXPECT_TRUE(qobject_cast<QComboBox*>(Control(MainControl::CommandList))->isEditable());

    auto* devicePort = qobject_cast<QComboBox*>(Control(MainControl::PortList));
    // A fatal check, since the items read below exist only if the count is right.
    ASSERT_EQ(devicePort->count(), 3);
    EXPECT_EQ(devicePort->itemText(0), QStringLiteral("串口1"));
    EXPECT_EQ(devicePort->itemText(2), QStringLiteral("--"));
    EXPECT_EQ(devicePort->currentIndex(), 0);
}

// A label's buddy is the field that Qt focuses for the label's shortcut key and that assistive
// tools announce with the label's text. A field without one would lose its name there.
TEST_F(MainWindowStartTest, EveryFieldLabelNamesItsField) {
    // These labels are looked up by object name, so renaming one in the form needs the same change
    // here. The period edit has its unit label as its partner.
    const std::pair<const char*, int> labelled[] = {
        {"labelModel", MainControl::ProductEdit},
        {"labelFirmware", MainControl::FirmwareEdit},
        {"labelImei", MainControl::ImeiEdit},
        {"labelSerialNumber", MainControl::SerialNumberEdit},
        {"labelImsi", MainControl::ImsiEdit},
        {"labelIccid", MainControl::IccidEdit},
        {"labelTemperature", MainControl::TemperatureEdit},
        {"labelHumidity", MainControl::HumidityEdit},
        {"labelSignal", MainControl::SignalEdit},
        {"labelPort", MainControl::SerialPortList},
        {"labelBaud", MainControl::BaudRateList},
        {"labelDataBits", MainControl::DataBitsList},
        {"labelStopBits", MainControl::StopBitsList},
        {"labelParity", MainControl::ParityList},
        {"labelPeriodUnit", MainControl::SendPeriodEdit},
    };
    for (const auto& [name, field] : labelled) {
        // findChild() searches all levels and gives null for an unknown name or a widget that is
        // not a QLabel; the fatal check then stops before the buddy is read.
        auto* label = dialog.findChild<QLabel*>(QString::fromUtf8(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->buddy(), Control(field)) << name;
    }
}

TEST_F(MainWindowStartTest, WindowHasCaptionAndFixedSize) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarvik工具(版本4.6)"));
    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The layout is in dialog units: the log is wider than the tab control, as in the template.
    EXPECT_GT(Control(MainControl::LogEdit)->width(), Control(MainControl::PageTabs)->width());
}

TEST_F(MainWindowStartTest, StatusLineIsDrawnOnCyan) {
    auto* status = qobject_cast<QLabel*>(Control(MainControl::StatusText));
    // Two texts are tried, so that the background is shown to survive a change of text.
    for (const QString& text : {QStringLiteral("无设备连接"), QStringLiteral("KT320 网关")}) {
        status->setText(text);
        const QImage image = status->grab().toImage();
        // Samples a point near the right edge at half height, away from left-aligned text: in an
        // image of 100 x 20 pixels this is (98, 10), one column in from the last.
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() / 2), QColor(0, 255, 255));
    }
}

TEST_F(MainWindowStartTest, BasicPageIsShownInThePageRectangle) {
    auto* tabs = qobject_cast<PageTabControl*>(Control(MainControl::PageTabs));
    EXPECT_EQ(tabs->TabBar()->currentIndex(), 0);
    EXPECT_EQ(tabs->TabBar()->tabText(0), QStringLiteral("基本信息"));
    EXPECT_EQ(tabs->TabBar()->count(), dialog.Tabs().TabCount());
    for (int page = 0; page < kPageCount; ++page) {
        // All pages exist from the start, and the basic page alone is not hidden.
        EXPECT_EQ(dialog.Page(page).isVisibleTo(&dialog), page == kPageBasic) << page;
        EXPECT_EQ(dialog.Page(page).parentWidget(), tabs);
        // Every page fills the same rectangle, so changing tabs only has to change which page is
        // visible.
        EXPECT_EQ(dialog.Page(page).geometry(), tabs->PageRect());
    }
    EXPECT_GE(tabs->PageRect().top(), 25);
    // QRect::right() is the last column inside the rectangle, on both sides of this comparison, so
    // 8 is the true margin in pixels. With contents from 0 to 399, the pages must end at column
    // 391.
    EXPECT_EQ(tabs->PageRect().right(), tabs->contentsRect().right() - 8);
}

TEST_F(MainWindowStartTest, ClickingATabShowsItsPageOnly) {
    // The window has to be on screen here, both for the click to reach the tab bar and for
    // isVisible() below to mean anything.
    dialog.show();
    auto* bar = qobject_cast<PageTabControl*>(Control(MainControl::PageTabs))->TabBar();
    // The tab's position is looked up rather than taken from the page number, because the two are
    // separate numberings.
    const int network = dialog.Tabs().FindPageTab(kPageNetwork);
    // tabRect() is in the tab bar's own coordinates, which is what mouseClick() expects for the
    // widget it is given.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(network).center());
    EXPECT_EQ(dialog.Tabs().SelectedTab(), network);
    for (int page = 0; page < kPageCount; ++page) {
        // Runs over all pages, so it also shows that the page seen before the click has been
        // hidden.
        EXPECT_EQ(dialog.Page(page).isVisible(), page == kPageNetwork) << page;
    }
}

TEST_F(MainWindowStartTest, LogStartsWithTheTwoHintLines) {
    auto* log = qobject_cast<QPlainTextEdit*>(Control(MainControl::LogEdit));
    // The whole text is compared, so nothing else may be logged while the window is built. The
    // closing empty line is part of it and separates the hints from the first entry that follows.
    EXPECT_EQ(log->toPlainText(), QStringLiteral("\n\"读设备配置\" -> 读取设备当前配置数据!\n\n"
                                                 "\"写设备配置\" -> 把当前配置数据写入设备!\n\n"));
}

} // namespace
} // namespace kelsun
