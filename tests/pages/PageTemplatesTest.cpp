// The five pages' templates: every control there with its id, class, text, items and state, its
// label as its buddy, the template conventions every page shares, every id that a page header
// names, on its page with its class, and the controls the field table names.
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "models/PageTable.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigJSONTemplate.h"
#include "pages/ConfigJson.h"
#include "pages/ConfigKT310.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigPollCMD.h"
#include "pages/ConfigTransMode.h"
#include "pages/DialogUnits.h"
#include "view/BasicControls.h"
#include "view/ConfigFields.h"
#include "view/ListPageControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>
#include <string>

namespace kelsun {
namespace {

// Holds the pages' widgets against tables of expected ids, classes, texts and positions. MakePage
// turns the page index of a table row into a new page, or null for an index it does not know, and
// the controls are then found by their "controlId" property. Each row gets a page of its own, so
// text typed for one row cannot reach the next. The rows of kControls run as separate tests, while
// the other tables are walked in loops that name the current row in a trace.
std::unique_ptr<ConfigPage> MakePage(int pageIndex) {
    switch (pageIndex) {
    case kPageBasic:
        return std::make_unique<CConfigBasic>();
    case kPageNetwork:
        return std::make_unique<CConfigNetwork>();
    case kPageMqtt:
        return std::make_unique<CConfigMQTT>();
    case kPageTransMode:
        return std::make_unique<CConfigTransMode>();
    case kPagePollCommand:
        return std::make_unique<CConfigPollCMD>();
    case kPageJson:
        return std::make_unique<CConfigJson>();
    case kPageJsonTemplate:
        return std::make_unique<CConfigJSONTemplate>();
    case kPageKt310:
        return std::make_unique<CConfigKT310>();
    case kPageKt310Threshold:
        return std::make_unique<CConfigKT310Threshold>();
    default:
        return nullptr;
    }
}

// Chooses the branch of ControlMatchesTheTemplate, and with it the widget class and the fields of
// ControlCase that are read. Combo and List are both a QComboBox and differ only in whether it is
// editable.
enum class Kind {
    Edit,  // typing "1a .2" into it keeps `typed` of it
    Combo, // drop-down with an edit field, nothing selected at first
    List,  // drop-down list, nothing selected at first
    Check,
    HiddenButton,
};

// The defaults let a row stop after the last field its kind needs: `items` is read for Combo and
// List only, `typed` for Edit only.
struct ControlCase {
    int page;
    int id;
    Kind kind;
    QString label; // the buddy label's text (edits, lists) or the control's own text
    QStringList items = {};
    QString typed = {};
};

// googletest finds this by argument type, so it has to stay in the namespace of ControlCase. A
// failing row is then named by its page and control.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << "page " << c.page << " control " << c.id;
}

// What typing "1a .2" leaves in an edit.
const QString kAnything = QStringLiteral("1a .2");
// The letter, the space and the point are refused, which leaves the first and last characters.
const QString kDigits = QStringLiteral("12");
const QString kHexDigits = QStringLiteral("1a2"); // the content fields start in hex form

const QString kRead = QStringLiteral("读本页数据");
const QString kWrite = QStringLiteral("写本页数据");
// Item texts are compared exactly, so the two spaces after "TCP" are part of the expected text.
const QStringList kHeartbeatResponses = {
    QStringLiteral("不做处理"), QStringLiteral("透明转发到串口"),
    QStringLiteral("Modbus TCP  转 RTU"), QStringLiteral("Modbus JSON 转 RTU")};
// Differs from the heartbeat list in its second item only, so the two cannot share one constant.
const QStringList kDownstream = {QStringLiteral("不做处理"), QStringLiteral("数据透传"),
                                 QStringLiteral("Modbus TCP  转 RTU"),
                                 QStringLiteral("Modbus JSON 转 RTU")};

namespace Basic = BasicControl;
namespace Network = NetworkControl;
namespace Mqtt = MqttControl;
namespace TransMode = TransModeControl;
namespace Threshold = Kt310ThresholdControl;

// The strings and lists used here must stay defined above the table: objects at namespace scope in
// one file are initialised in order, and the rows copy them. Among the edits, the IP address keeps
// digits and the point, "1.2", and the upper thresholds keep everything while the lower ones keep
// digits only. Kind::List occurs only in rows of the basic page.
const ControlCase kControls[] = {
    {kPageBasic, Basic::DeviceIdEdit, Kind::Edit, QStringLiteral("设备ID(8位数字)"), {}, kDigits},
    {kPageBasic,
     Basic::SlaveAddressEdit,
     Kind::Edit,
     QStringLiteral("本模块Modbus从机地址"),
     {},
     kDigits},
    {kPageBasic,
     Basic::BaudRateList,
     Kind::List,
     QStringLiteral("波特率"),
     {"2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
    {kPageBasic, Basic::DataBitsList, Kind::List, QStringLiteral("数据位"), {"8"}},
    {kPageBasic, Basic::StopBitsList, Kind::List, QStringLiteral("停止位"), {"1"}},
    {kPageBasic, Basic::ParityList, Kind::List, QStringLiteral("校验位"), {"None"}},
    {kPageBasic, Basic::WriteButton, Kind::HiddenButton, kWrite},
    {kPageBasic, Basic::ReadButton, Kind::HiddenButton, kRead},
    {kPageNetwork,
     Network::ProtocolList,
     Kind::Combo,
     QStringLiteral("网络传输协议"),
     {"TCP", "UDP", "MQTT"}},
    {kPageNetwork,
     Network::IpEdit,
     Kind::Edit,
     QStringLiteral("服务器IP地址"),
     {},
     QStringLiteral("1.2")},
    {kPageNetwork, Network::PortEdit, Kind::Edit, QStringLiteral("端口号"), {}, kDigits},
    {kPageNetwork,
     Network::RegistrationSettingList,
     Kind::Combo,
     QStringLiteral("网络注册包设置"),
     {QStringLiteral("自定义"), QStringLiteral("设备ID")}},
    {kPageNetwork,
     Network::RegistrationContentEdit,
     Kind::Edit,
     QStringLiteral("网络注册包内容(16进制)"),
     {},
     kHexDigits},
    {kPageNetwork, Network::RegistrationHexBox, Kind::Check, QStringLiteral("16进制")},
    {kPageNetwork,
     Network::HeartbeatPeriodEdit,
     Kind::Edit,
     QStringLiteral("网络心跳包周期(秒)"),
     {},
     kDigits},
    {kPageNetwork, Network::HeartbeatResponseList, Kind::Combo,
     QStringLiteral("网络心跳包响应处理"), kHeartbeatResponses},
    {kPageNetwork,
     Network::HeartbeatContentEdit,
     Kind::Edit,
     QStringLiteral("网络心跳包内容"),
     {},
     kHexDigits},
    {kPageNetwork, Network::HeartbeatHexBox, Kind::Check, QStringLiteral("16进制")},
    {kPageNetwork, Network::WriteButton, Kind::HiddenButton, kWrite},
    {kPageNetwork, Network::ReadButton, Kind::HiddenButton, kRead},
    {kPageMqtt, Mqtt::ClientIdEdit, Kind::Edit, QStringLiteral("客户端ID"), {}, kAnything},
    {kPageMqtt, Mqtt::UserEdit, Kind::Edit, QStringLiteral("用户名"), {}, kAnything},
    {kPageMqtt, Mqtt::PasswordEdit, Kind::Edit, QStringLiteral("用户密码"), {}, kAnything},
    {kPageMqtt, Mqtt::PublishTopicEdit, Kind::Edit, QStringLiteral("发布主题"), {}, kAnything},
    {kPageMqtt, Mqtt::SubscribeTopicEdit, Kind::Edit, QStringLiteral("订阅主题"), {}, kAnything},
    {kPageMqtt, Mqtt::KeepAliveEdit, Kind::Edit, QStringLiteral("保活时间"), {}, kDigits},
    {kPageMqtt,
     Mqtt::ClearSessionList,
     Kind::Combo,
     QStringLiteral("清理会话"),
     {QStringLiteral("不清理"), QStringLiteral("清理")}},
    {kPageMqtt, Mqtt::WriteButton, Kind::HiddenButton, kWrite},
    {kPageMqtt, Mqtt::ReadButton, Kind::HiddenButton, kRead},
    {kPageTransMode,
     TransMode::UpstreamFormatList,
     Kind::Combo,
     QStringLiteral("设备上报数据格式"),
     {QStringLiteral("数据透传"), QStringLiteral("Modbus RTU 转 TCP")}},
    {kPageTransMode, TransMode::DeviceNumberBox, Kind::Check, QStringLiteral("设备号(8位数字)")},
    {kPageTransMode, TransMode::FirmwareVersionBox, Kind::Check, QStringLiteral("固件版本(2字节)")},
    {kPageTransMode, TransMode::TimeStampBox, Kind::Check, QStringLiteral("时间戳(10位数字)")},
    {kPageTransMode, TransMode::DownstreamList, Kind::Combo, QStringLiteral("服务器下发数据处理"),
     kDownstream},
    {kPageTransMode, TransMode::WriteButton, Kind::HiddenButton, kWrite},
    {kPageTransMode, TransMode::ReadButton, Kind::HiddenButton, kRead},
    {kPageKt310Threshold, Threshold::SwitchBox, Kind::Check, QStringLiteral("支持阈值上报")},
    {kPageKt310Threshold,
     Threshold::TemperatureLowerEdit,
     Kind::Edit,
     QStringLiteral("温度阈值下限(度)"),
     {},
     kDigits},
    {kPageKt310Threshold,
     Threshold::TemperatureUpperEdit,
     Kind::Edit,
     QStringLiteral("温度阈值上限(度)"),
     {},
     kAnything},
    {kPageKt310Threshold,
     Threshold::HumidityLowerEdit,
     Kind::Edit,
     QStringLiteral("湿度阈值下限(%)"),
     {},
     kDigits},
    {kPageKt310Threshold,
     Threshold::HumidityUpperEdit,
     Kind::Edit,
     QStringLiteral("湿度阈值上限(%)"),
     {},
     kAnything},
    {kPageKt310Threshold, Threshold::WriteButton, Kind::HiddenButton, kWrite},
    {kPageKt310Threshold, Threshold::ReadButton, Kind::HiddenButton, kRead},
};

// Searches from the label's side, as a label knows its buddy but a control does not know its
// label. The search goes through all levels below the page, so labels inside frames are found too.
// The result is null when no label names the control, and callers must check for that.
QLabel* BuddyLabelOf(QWidget& page, QWidget* control) {
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            return label;
        }
    }
    return nullptr;
}

class PageControlTest : public test::PageTest, public ::testing::WithParamInterface<ControlCase> {};

// Each row is a test of its own, so an ASSERT that ends one row leaves the others running. The
// lookups are asserted because the lines after them use the pointer.
TEST_P(PageControlTest, ControlMatchesTheTemplate) {
    const ControlCase& c = GetParam();
    const auto page = MakePage(c.page);
    switch (c.kind) {
    case Kind::Edit: {
        auto* edit = test::ControlOf<QLineEdit>(*page, c.id);
        ASSERT_NE(edit, nullptr);
        QLabel* label = BuddyLabelOf(*page, edit);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.label);
        // The edit has to start empty, or the comparison after typing would include text that was
        // already there.
        EXPECT_TRUE(edit->text().isEmpty());
        // One key event is sent for each character, so a filter refuses characters singly and the
        // rest still go in. In a digits-only edit "1" goes in, "a", the space and "." are dropped,
        // and "2" goes in, giving "12".
        QTest::keyClicks(edit, QStringLiteral("1a .2"));
        EXPECT_EQ(edit->text(), c.typed);
        break;
    }
    case Kind::Combo:
    // The two kinds share all checks; only the expected answer of isEditable() depends on the
    // kind.
    case Kind::List: {
        auto* combo = test::ControlOf<QComboBox>(*page, c.id);
        ASSERT_NE(combo, nullptr);
        QLabel* label = BuddyLabelOf(*page, combo);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.label);
        QStringList items;
        // The items are gathered in the order shown, so one comparison covers their number, texts
        // and order.
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(combo->isEditable(), c.kind == Kind::Combo);
        // -1 is Qt's index for no selection. Adding items to an empty QComboBox normally selects
        // the first one, so a page has to undo that for this to hold.
        EXPECT_EQ(combo->currentIndex(), -1);
        // A list without this property gives an invalid value, which reads as false and skips the
        // check. Sorting is by text and not by number: the baud rates would not pass it, since
        // "115200" sorts before "2400".
        if (combo->property("sorted").toBool()) {
            QStringList sorted = items;
            sorted.sort();
            EXPECT_EQ(items, sorted);
        }
        break;
    }
    case Kind::Check: {
        auto* box = test::ControlOf<QCheckBox>(*page, c.id);
        ASSERT_NE(box, nullptr);
        // A check box carries its own text, so no buddy label is looked for.
        EXPECT_EQ(box->text(), c.label);
        break;
    }
    case Kind::HiddenButton: {
        auto* button = test::ControlOf<QPushButton>(*page, c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.label);
        // The page is never shown here, so isVisible() would be false for every control.
        // isVisibleTo() asks instead whether the button would appear if the page did.
        EXPECT_FALSE(button->isVisibleTo(page.get()));
        // Hidden must not mean disabled: click() has no effect on a disabled button, and the
        // page's write and read requests are set off that way.
        EXPECT_TRUE(button->isEnabled());
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(FivePages, PageControlTest, ::testing::ValuesIn(kControls));

class PageTemplateTest : public test::PageTest {};

TEST_F(PageTemplateTest, SharedConventionsInDialogUnits) {
    // Dialog units scale with the font, so the expected rectangles are turned into pixels with the
    // units of the dialog font on the machine at hand. Measuring a font needs a running
    // QApplication, which the fixture's base class creates before the test body starts.
    const DialogBaseUnits units = BaseUnitsOf(DialogFont());
    const struct {
        int page;
        int writeButton;
        int readButton;
        QSize size;
    } pages[] = {
        {kPageBasic, BasicControl::WriteButton, BasicControl::ReadButton, {350, 176}},
        {kPageNetwork, NetworkControl::WriteButton, NetworkControl::ReadButton, {361, 174}},
        {kPageMqtt, MqttControl::WriteButton, MqttControl::ReadButton, {347, 160}},
        {kPageTransMode, TransModeControl::WriteButton, TransModeControl::ReadButton, {361, 174}},
        {kPageKt310Threshold,
         Kt310ThresholdControl::WriteButton,
         Kt310ThresholdControl::ReadButton,
         {347, 160}},
    };
    // An ASSERT in this loop ends the whole test, so pages after the failing one are not looked
    // at.
    for (const auto& expected : pages) {
        SCOPED_TRACE(expected.page);
        const auto page = MakePage(expected.page);
        // The size goes through the conversion as a rectangle at the origin, so it is rounded the
        // same way as the control rectangles below.
        EXPECT_EQ(page->size(), DluToPixels(QRect(QPoint(), expected.size), units).size());
        EXPECT_EQ(page->font(), DialogFont());
        auto* read = test::ControlOf<QPushButton>(*page, expected.readButton);
        auto* write = test::ControlOf<QPushButton>(*page, expected.writeButton);
        ASSERT_TRUE(read != nullptr && write != nullptr);
        // Both buttons have the same place on all five pages although the page sizes differ. Read
        // covers 10 to 24 units from the top and write starts at 28, which leaves a gap of 4.
        EXPECT_EQ(read->geometry(), DluToPixels(QRect(283, 10, 50, 14), units));
        EXPECT_EQ(write->geometry(), DluToPixels(QRect(283, 28, 50, 14), units));
        auto* outer = page->findChild<QGroupBox*>(QStringLiteral("groupOuter"));
        ASSERT_NE(outer, nullptr);
        // The frame too is the same on every page: it ends at 336 units across, 4 + 332, which
        // takes in the buttons' right edge at 333.
        EXPECT_EQ(outer->geometry(), DluToPixels(QRect(4, 0, 332, 147), units));
        // Every visible control lies inside the outer frame.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // A widget without the property gives 0 here, so the isValid() test in the condition
            // is what leaves out frames and labels that carry no id.
            const int id = control->property("controlId").toInt();
            if (control->property("controlId").isValid() && id != expected.readButton &&
                id != expected.writeButton && control->isVisibleTo(page.get())) {
                // geometry() is relative to the parent widget, so the comparison has meaning for
                // controls that share the frame's parent. A control that touches the frame's edge
                // still counts as inside.
                EXPECT_TRUE(outer->geometry().contains(control->geometry()))
                    << control->objectName().toStdString();
            }
        }
        // Apart from Basic, the write button (IDOK) comes first in the template order, which is
        // the focus chain's order.
        if (expected.page != kPageBasic) {
            // The focus chain holds hidden widgets as well, so the write button can come first in
            // it without being shown.
            EXPECT_EQ(page->nextInFocusChain(), write);
        }
    }
}

// One expected control. The class is given as text because it is compared with the name in the
// widget's meta-object.
struct NamedControl {
    int page;
    int id;
    const char* className;
};

// The ids that the page headers name and the table above leaves out, each with its class, so that
// a name cannot drift from its page's form.
const NamedControl kNamedControls[] = {
    {kPageBasic, BasicControl::WorkModeList, "QComboBox"},
    {kPageBasic, BasicControl::WorkModeLabel, "QLabel"},
    {kPagePollCommand, PollCommandControl::IndexList, "QComboBox"},
    {kPagePollCommand, PollCommandControl::ModbusBox, "QCheckBox"},
    {kPagePollCommand, PollCommandControl::CommandEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::AddressEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::FunctionList, "QComboBox"},
    {kPagePollCommand, PollCommandControl::RegisterEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::CountEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::SendPeriodEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::ReportCountEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::DelayEdit, "QLineEdit"},
    {kPagePollCommand, PollCommandControl::DelayUnitList, "QComboBox"},
    {kPagePollCommand, PollCommandControl::ReportFormatList, "QComboBox"},
    {kPagePollCommand, PollCommandControl::DeviceIdBox, "QCheckBox"},
    {kPagePollCommand, PollCommandControl::FirmwareBox, "QCheckBox"},
    {kPagePollCommand, PollCommandControl::TimeStampBox, "QCheckBox"},
    {kPagePollCommand, PollCommandControl::AutoGenerateBox, "QCheckBox"},
    {kPagePollCommand, PollCommandControl::DownstreamList, "QComboBox"},
    {kPagePollCommand, PollCommandControl::WriteButton, "QPushButton"},
    {kPagePollCommand, PollCommandControl::ReadButton, "QPushButton"},
    {kPageJson, DeviceJsonControl::IndexList, "QComboBox"},
    {kPageJson, DeviceJsonControl::AddressEdit, "QLineEdit"},
    {kPageJson, DeviceJsonControl::FirstTemplateBox, "QCheckBox"},
    {kPageJson, DeviceJsonControl::FirstTemplateBox + DeviceJsonControl::TemplateBoxCount - 1,
     "QCheckBox"},
    {kPageJson, DeviceJsonControl::WriteButton, "QPushButton"},
    {kPageJson, DeviceJsonControl::ReadButton, "QPushButton"},
    {kPageJsonTemplate, JsonTemplateControl::IndexList, "QComboBox"},
    {kPageJsonTemplate, JsonTemplateControl::KeyEdit, "QLineEdit"},
    {kPageJsonTemplate, JsonTemplateControl::RegisterEdit, "QLineEdit"},
    {kPageJsonTemplate, JsonTemplateControl::DataTypeList, "QComboBox"},
    {kPageJsonTemplate, JsonTemplateControl::DataOrderList, "QComboBox"},
    {kPageJsonTemplate, JsonTemplateControl::DecimalPlacesList, "QComboBox"},
    {kPageJsonTemplate, JsonTemplateControl::DecimalPlacesLabel, "QLabel"},
    {kPageJsonTemplate, JsonTemplateControl::FirstValueEdit, "QLineEdit"},
    {kPageJsonTemplate, JsonTemplateControl::FirstValueEdit + 3, "QLineEdit"}, // TH
    {kPageJsonTemplate, JsonTemplateControl::WriteButton, "QPushButton"},
    {kPageJsonTemplate, JsonTemplateControl::ReadButton, "QPushButton"},
    {kPageKt310, Kt310Control::DataFormatList, "QComboBox"},
    {kPageKt310, Kt310Control::CollectPeriodEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::ReportCountEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::DeviceIdBox, "QCheckBox"},
    {kPageKt310, Kt310Control::TimeStampBox, "QCheckBox"},
    {kPageKt310, Kt310Control::FirmwareBox, "QCheckBox"},
    {kPageKt310, Kt310Control::TemperatureBox, "QCheckBox"},
    {kPageKt310, Kt310Control::ImeiBox, "QCheckBox"},
    {kPageKt310, Kt310Control::HumidityBox, "QCheckBox"},
    {kPageKt310, Kt310Control::ImsiBox, "QCheckBox"},
    {kPageKt310, Kt310Control::AttributeList, "QComboBox"},
    {kPageKt310, Kt310Control::AttributeTypeList, "QComboBox"},
    {kPageKt310, Kt310Control::AttributeNameEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::AttributeValueEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::ReportPartsLabel, "QLabel"},
    {kPageKt310, Kt310Control::AttributeFrame, "QGroupBox"},
    {kPageKt310, Kt310Control::AttributeIndexLabel, "QLabel"},
    {kPageKt310, Kt310Control::AttributeTypeLabel, "QLabel"},
    {kPageKt310, Kt310Control::AttributeNameLabel, "QLabel"},
    {kPageKt310, Kt310Control::AttributeValueLabel, "QLabel"},
    {kPageKt310, Kt310Control::KeyFrame, "QGroupBox"},
    {kPageKt310, Kt310Control::DataKeyEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::DataKeyLabel, "QLabel"},
    {kPageKt310, Kt310Control::TimeKeyEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::TimeKeyLabel, "QLabel"},
    {kPageKt310, Kt310Control::TemperatureKeyEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::TemperatureKeyLabel, "QLabel"},
    {kPageKt310, Kt310Control::HumidityKeyEdit, "QLineEdit"},
    {kPageKt310, Kt310Control::HumidityKeyLabel, "QLabel"},
    {kPageKt310, Kt310Control::WriteButton, "QPushButton"},
    {kPageKt310, Kt310Control::ReadButton, "QPushButton"},
};

// The first row that finds no control ends the test, while a wrong class is reported and the loop
// goes on.
TEST_F(PageTemplateTest, EveryNamedIdIsAControlOfItsClass) {
    for (const NamedControl& expected : kNamedControls) {
        SCOPED_TRACE(testing::Message() << "page " << expected.page << " control " << expected.id);
        const auto page = MakePage(expected.page);
        // Asking for a plain QWidget lets the lookup succeed for a control of any class, so that a
        // wrong class is reported by name in the comparison below.
        const QWidget* control = test::ControlOf<QWidget>(*page, expected.id);
        ASSERT_NE(control, nullptr);
        // This is the exact class name: a subclass with its own meta-object would fail here,
        // though inherits() would accept it.
        EXPECT_STREQ(control->metaObject()->className(), expected.className);
    }
}

// A field row may give its control's id itself rather than name a constant: its page's template
// holds exactly one control with that id, of the class the field's encoding needs.
TEST_F(PageTemplateTest, EveryFieldRowsControlIsOneControlOfItsPage) {
    // Counts every match instead of stopping at the first as ControlOf does, so an id given to two
    // controls is caught as a count of 2 and an absent one as 0.
    const auto expectOne = [](QWidget& page, int id, const char* className) {
        int found = 0;
        for (QWidget* widget : page.findChildren<QWidget*>()) {
            const QVariant value = widget->property("controlId");
            // An absent property converts to 0, so without isValid() a search for id 0 would match
            // every widget that has no id.
            if (value.isValid() && value.toInt() == id) {
                ++found;
                // Subclasses are accepted here, unlike in the test of the named ids.
                EXPECT_TRUE(widget->inherits(className)) << "control " << id;
            }
        }
        EXPECT_EQ(found, 1) << "control " << id;
    };
    for (const ConfigField& field : ConfigFields()) {
        // A negative page index marks a row with no page to build, so there is no control to look
        // for.
        if (field.shown.page < 0) {
            continue;
        }
        SCOPED_TRACE(std::string(field.name));
        const auto page = MakePage(field.shown.page);
        // A row may carry a page index that MakePage does not know; the null page must be caught
        // before it is dereferenced.
        ASSERT_NE(page, nullptr);
        switch (field.encoding) {
        case FieldEncoding::ListIndex:
            expectOne(*page, field.shown.control, "QComboBox");
            break;
        case FieldEncoding::Check:
            expectOne(*page, field.shown.control, "QCheckBox");
            break;
        // Every encoding other than a list index or a check is expected in a line edit, so a new
        // encoding with another kind of control needs its own case.
        default:
            expectOne(*page, field.shown.control, "QLineEdit");
            break;
        }
        // 0 stands for no hex box; any other value is the id of a check box on the same page.
        if (field.shown.hexBox != 0) {
            expectOne(*page, field.shown.hexBox, "QCheckBox");
        }
    }
}

// Covers the state that pages set up for themselves, which the tables do not hold. The pages are
// made directly here, as no row chooses them.
TEST_F(PageTemplateTest, InitialStateOfTheirOwnInitialisation) {
    CConfigBasic basic;
    auto* workMode = test::ControlOf<QComboBox>(basic, BasicControl::WorkModeList);
    ASSERT_NE(workMode, nullptr);
    // The count is asserted first, since itemText() of an index out of range gives an empty string
    // and would hide the real cause.
    ASSERT_EQ(workMode->count(), 3);
    EXPECT_EQ(workMode->itemText(0), QStringLiteral("配置模式"));
    EXPECT_EQ(workMode->itemText(1), QStringLiteral("透传模式"));
    EXPECT_EQ(workMode->itemText(2), QStringLiteral("主动指令"));
    // This list starts on its first item, while the rows of kControls expect no selection. That
    // keeps it out of that table and in the one of named ids.
    EXPECT_EQ(basic.ComboIndex(BasicControl::WorkModeList), 0);
    EXPECT_EQ(basic.Text(BasicControl::WorkModeLabel),
              "\xB4\xAE\xBF\xDA\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD\xC9\xE8\xD6\xC3"_gbk);

    CConfigNetwork network;
    // Both content fields start in hex form, which is why their rows in kControls expect "1a2"
    // from the typed characters and not the whole text.
    EXPECT_TRUE(network.Checked(NetworkControl::HeartbeatHexBox));
    EXPECT_TRUE(network.Checked(NetworkControl::RegistrationHexBox));

    CConfigTransMode transMode;
    // The box id is added to the message, because a failure in the loop would otherwise not tell
    // which of the three was ticked.
    for (int box : {TransModeControl::TimeStampBox, TransModeControl::DeviceNumberBox,
                    TransModeControl::FirmwareVersionBox}) {
        EXPECT_FALSE(transMode.Checked(box)) << box;
    }
    CConfigKT310Threshold threshold;
    EXPECT_FALSE(threshold.Checked(Kt310ThresholdControl::SwitchBox));
}

} // namespace
} // namespace kelsun
