/*
 * Runs WriteAll and WriteEntry on a simulated line and compares the frames, the record, the log,
 * the message boxes and the failure report with what is expected. Each test builds its own Rig,
 * changes a field or tells the device to misbehave, and then starts the write. The values go from
 * the filled pages through the session and the link to the fake line, whose replies come from
 * Rig::Answer. The record takes over what was acknowledged, so both sides of the exchange can be
 * checked.
 */
#include "FailedStepPrinter.h"
#include "FakeDeviceView.h"
#include "FakeLine.h"
#include "GbkTestText.h"
#include "WritablePages.h"

#include "config/DeviceConfig.h"
#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "device/Operation.h"
#include "link/DeviceLink.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/TransModeControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelsun::testing {
namespace {

using Registers = std::vector<std::string>;

// The fake view records a box as its title, a colon and its text. This box has no title, so the
// recorded text starts with the colon.
constexpr std::string_view kWriteErrorBox = ": 写配置信息错误，请重新操作";

// "AA:RRRR": the slave address and the first register of a frame.
std::string Describe(const Bytes& frame) {
    char text[16];
    // The function code and the data are left out, so a row looks the same whether one or several
    // registers are written. Tests that care about the values compare whole frames through
    // WasWritten. A frame needs at least four bytes here.
    std::snprintf(text, sizeof text, "%02X:%02X%02X", frame[0], frame[2], frame[3]);
    return text;
}

std::uint16_t RegisterOf(const Bytes& frame) {
    // The high byte comes first: 0x10 and 0x12 give 0x1012.
    return static_cast<std::uint16_t>(frame[2] << 8 | frame[3]);
}

// `count` rows at `address`:`first`, `first + step`, ...
Registers Rows(const char* address, unsigned first, unsigned step, unsigned count) {
    Registers rows;
    for (unsigned k = 0; k < count; ++k) {
        char text[16];
        // The step counts registers, not bytes. Six poll command rows from 0x1080 with step 14
        // give 1080, 108E, 109C, 10AA, 10B8 and 10C6.
        std::snprintf(text, sizeof text, "%s:%04X", address, first + k * step);
        rows.emplace_back(text);
    }
    return rows;
}

// Keeps the order and any repeated rows, because the tests compare the complete sequence of frames
// and some registers are written more than once.
Registers Concat(std::initializer_list<Registers> parts) {
    Registers all;
    for (const Registers& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Entering and leaving configuration mode write the same register, and the value is not part of
// the description, so both look alike in the expected lists.
const Registers kConfigMode{"FF:FFFF"};
// The pages of a device port at slave address 1 (port 1, or with `p` "8" the sensor port).
Registers Basic(char p) {
    // The device ID and the slave address go to address FF, the serial parameters and the work
    // mode to the slave itself. The slave address comes last on the page, and the pages after it
    // already use the new one.
    return {"FF:0006", std::string("01:") + p + "000", std::string("01:") + p + "002", "FF:0004"};
}
Registers Network(char p) {
    Registers rows;
    // Register 013 is there twice, once at the start and once in its place by number, so the page
    // takes nine frames for eight registers. The order is part of what is tested.
    for (const char* reg : {"013", "010", "012", "013", "014", "015", "024", "025", "026"}) {
        rows.push_back(std::string("01:") + p + reg);
    }
    return rows;
}
const Registers kTransMode{"01:1003"};
// The five text rows go before the two number rows 1120 and 1121, although their registers are
// higher.
const Registers kMqtt{"01:1122", "01:1140", "01:115E", "01:117C", "01:11E0", "01:1120", "01:1121"};
// An entry takes 14 registers, that is 28 bytes, which is also the distance to the next one.
const Registers kPollCommands = Rows("01", 0x1080, 14, 6);
const Registers kDeviceJson = Rows("01", 0x1600, 2, 8);
const Registers kJsonTemplates = Rows("01", 0x1300, 12, 8);
// Fifteen rows: one at 8080, then five, five and four. The block at 8480 follows the one at 8800,
// so the order is not by register.
const Registers kKt310Format = Concat(
    {{"01:8080"}, Rows("01", 0x8400, 10, 5), Rows("01", 0x8800, 16, 5), Rows("01", 0x8480, 5, 4)});
// Kept apart from the format rows because the firmware decides whether they are written: version
// 23 gets them, version 22 does not.
const Registers kKt310Thresholds = Rows("01", 0x8500, 1, 3);

// A device on a simulated line, the window in maps with every page filled, and a session over
// them: a KT320 at slave address 1 on device port 1 unless a test changes it.
class Rig {
public:
    Rig()
        : link_(line_.Port(), line_.Collector(), line_.Log(), line_.WaiterForLine()),
          operation_{link_, line_.Log(), line_.WaiterForLine(), progress_, stop_.get_token()},
          session_{operation_, state_, view_} {
        state_.record.SetModbus_Slave_Address(1);
        // The responder and the page hook below capture this object by address, so a Rig has to
        // stay where it was built and must not be copied or moved.
        line_.SetResponder([this](const Bytes& frame) { return Answer(frame); });
        view_.preparePageWrite_ = [this](int page) {
            return RecordPageWrite(state_.record, page, shownEntry_);
        };
        // Fills in the values that the encoding test looks for, such as device ID 12345678 and
        // port 502. They are all acceptable, so a test that changes one field knows what caused a
        // refusal.
        FillWritablePages(view_);
    }

    // A KT310-C works on its sensor port.
    void MakeType(DeviceType type, std::uint8_t firmware) {
        state_.deviceType = type;
        state_.record.SetFirmware(firmware);
        // The sensor port moves the port registers from 1xxx to 8xxx. That is why the tests build
        // the expected Basic and Network rows with '8' for this type.
        if (type == DeviceType::Kt310C) {
            state_.record.SetCOM_NO(static_cast<std::uint8_t>(PortIndex::SensorPort));
            state_.record.SetModbus_Slave_Address(1);
        }
    }

    // The device acknowledges every write except those to `silent_` registers; a frame to
    // `unplugAt_` pulls the adapter out.
    std::vector<Chunk> Answer(const Bytes& frame) {
        const std::uint16_t reg = RegisterOf(frame);
        // An unset optional equals no register, so nothing happens by default. The frame has
        // already been recorded when the stop is requested, which makes it the last one in
        // Written().
        if (stopAt_ == reg) {
            stop_.request_stop();
        }
        if (unplugAt_ == reg) {
            line_.SetOpen(false);
        }
        // The frame that unplugs the adapter gets no reply either, so its own row ends as
        // unanswered.
        if (silent_.count(reg) > 0 || unplugAt_ == reg) {
            return {};
        }
        // Modbus answers a write of several registers (0x10) with only the address, function,
        // first register and register count, six bytes before the checksum. A write of one
        // register (0x06) is answered with a copy of the request.
        const Bytes reply = frame[1] == 0x10 ? WithCrc({frame.begin(), frame.begin() + 6}) : frame;
        return {{milliseconds(5), reply}};
    }

    Registers Written() const {
        Registers rows;
        for (const Bytes& frame : line_.Written()) {
            rows.push_back(Describe(frame));
        }
        return rows;
    }
    bool WasWritten(const Bytes& frame) const {
        // Compares whole frames including the checksum. The two ends of the range come from
        // separate calls, so Written() of the line must hand out the same container each time.
        return std::count(line_.Written().begin(), line_.Written().end(), frame) > 0;
    }
    bool Logged(const std::string& text) {
        return line_.Log().Text().find(text) != std::string::npos;
    }
    bool EndsInOk() {
        const std::string log = line_.Log().Text();
        // The OK has to be the very end of the log, so anything logged after it makes this false.
        return log.size() >= 3 && log.ends_with(" OK");
    }
    int ErrorBoxes() const {
        // Counts only boxes with exactly this text. Refusals of a field have their own messages
        // and are checked directly in messages_.
        return static_cast<int>(std::count(view_.messages_.begin(), view_.messages_.end(),
                                           std::string(kWriteErrorBox)));
    }

    // Keeps each report as one string, such as "2/7 网络参数", so that position, total and label are
    // compared together.
    struct RecordedProgress final : ProgressSink {
        void Report(int step, int steps, std::string_view label) override {
            steps_.push_back(std::to_string(step) + "/" + std::to_string(steps) + " " +
                             std::string(label));
        }
        std::vector<std::string> steps_;
    };

    // Members are built in the order they are declared: the link needs the line, the operation
    // needs the link, the progress sink and a token from the stop source, and the session needs
    // the operation, the state and the view. Moving one above something it uses would hand out an
    // object that is not built yet.
    FakeLine line_;
    DeviceLink link_;
    RecordedProgress progress_;
    std::stop_source stop_;
    Operation operation_;
    DeviceState state_{.deviceType = DeviceType::Kt320};
    FakeDeviceView view_;
    DeviceSession session_;
    // The entry index the page hook passes on with each prepared page.
    std::uint8_t shownEntry_ = 0;
    // Registers whose writes get no reply. They are looked up as each frame arrives and apply to
    // all slave addresses, since only the register is compared.
    std::set<std::uint16_t> silent_;
    std::optional<std::uint16_t> unplugAt_;
    std::optional<std::uint16_t> stopAt_;
};

struct PlanCase {
    const char* name;
    DeviceType deviceType;
    std::uint8_t firmware;
    // Tabs taken away before the write. Their pages are expected to be left out, while the others
    // keep their order.
    std::vector<int> withoutTabs;
    Registers pages; // after Basic and Network
};

TEST(ConfigWriterTest, WriteAllWritesThePagesOfEachDeviceTypeInOrder) {
    // Device type, tabs and firmware together choose the pages. A type that is not known still
    // gets Basic and Network, and an RV without its poll command tab gets nothing more than that.
    const std::vector<PlanCase> cases{
        {"KT320, every tab",
         DeviceType::Kt320,
         0,
         {},
         Concat({kTransMode, kMqtt, kPollCommands, kDeviceJson, kJsonTemplates})},
        {"KT310-B without MQTT and JSON device tabs",
         DeviceType::Kt310B,
         0,
         {kPageMqtt, kPageJson},
         Concat({kTransMode, kPollCommands, kJsonTemplates})},
        {"RW without transfer-mode tab",
         DeviceType::Rw,
         0,
         {kPageTransMode},
         Concat({kMqtt, kPollCommands, kDeviceJson, kJsonTemplates})},
        {"RV", DeviceType::Rv, 0, {}, kPollCommands},
        {"RV without poll command tab", DeviceType::Rv, 0, {kPagePollCommand}, {}},
        {"KT310-C firmware 22", DeviceType::Kt310C, 22, {}, kKt310Format},
        {"KT310-C firmware 23",
         DeviceType::Kt310C,
         23,
         {},
         Concat({kKt310Format, kKt310Thresholds})},
        {"unknown type", static_cast<DeviceType>(0x77), 0, {}, {}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each case, so frames and removed tabs do not carry over to the next one.
        Rig rig;
        rig.MakeType(c.deviceType, c.firmware);
        for (const int page : c.withoutTabs) {
            rig.view_.RemovePageTab(page);
        }

        WriteAll(rig.session_);

        const char port = c.deviceType == DeviceType::Kt310C ? '8' : '1';
        // Configuration mode is written once before the pages and twice after them, which makes
        // three frames of this register in a complete write.
        EXPECT_EQ(rig.Written(), Concat({kConfigMode, Basic(port), Network(port), c.pages,
                                         kConfigMode, kConfigMode}));
        EXPECT_TRUE(rig.EndsInOk());
        EXPECT_TRUE(rig.view_.messages_.empty());
    }
}

TEST(ConfigWriterTest, WriteAllEncodesEachFieldAndKeepsWhatTheDeviceAcknowledged) {
    Rig rig;

    WriteAll(rig.session_);

    // Text is followed by one or two zero bytes so that it ends in a zero and fills whole
    // registers: "client" has 6 bytes and takes 8, an empty user takes 2. Counted content has its
    // length in front and gets a zero only to reach an even size: 1 + 2 bytes become 4, 1 + 4
    // become 6. Small numbers may sit in either byte: work mode 2 is sent as 02 00, heartbeat
    // response 1 as 00 01.
    const std::vector<std::pair<const char*, Bytes>> frames{
        {"device ID 12345678",
         WithCrc({0xFF, 0x10, 0x00, 0x06, 0x00, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78})},
        {"serial parameters", WithCrc({0x01, 0x10, 0x10, 0x00, 0x00, 0x02, 0x04, 3, 1, 0, 0})},
        {"work mode", WithCrc({0x01, 0x06, 0x10, 0x02, 0x02, 0x00})},
        {"slave address", WithCrc({0xFF, 0x06, 0x00, 0x04, 0x01, 0x00})},
        {"server address", WithCrc({0x01, 0x10, 0x10, 0x10, 0x00, 0x02, 0x04, 192, 168, 0, 1})},
        {"port 502", WithCrc({0x01, 0x06, 0x10, 0x12, 0x01, 0xF6})},
        {"registration A1B2 in hex, then a zero byte",
         WithCrc({0x01, 0x10, 0x10, 0x15, 0x00, 0x02, 0x04, 0x02, 0xA1, 0xB2, 0x00})},
        {"heartbeat period", WithCrc({0x01, 0x06, 0x10, 0x24, 0x00, 60})},
        {"heartbeat response in the low byte", WithCrc({0x01, 0x06, 0x10, 0x25, 0x00, 0x01})},
        {"heartbeat text 'ping', then a zero byte",
         WithCrc({0x01, 0x10, 0x10, 0x26, 0x00, 0x03, 0x06, 4, 'p', 'i', 'n', 'g', 0x00})},
        {"upstream format 1 with firmware box, downstream 2",
         WithCrc({0x01, 0x06, 0x10, 0x03, 0x21, 0x02})},
        {"client ID and two zero bytes",
         WithCrc({0x01, 0x10, 0x11, 0x22, 0x00, 0x04, 0x08, 'c', 'l', 'i', 'e', 'n', 't', 0, 0})},
        {"empty user", WithCrc({0x01, 0x10, 0x11, 0x40, 0x00, 0x01, 0x02, 0, 0})},
        {"keep-alive 120", WithCrc({0x01, 0x06, 0x11, 0x20, 0x00, 120})},
        {"clear session", WithCrc({0x01, 0x06, 0x11, 0x21, 0x01, 0x00})},
    };
    for (const auto& [name, frame] : frames) {
        EXPECT_TRUE(rig.WasWritten(frame)) << name;
    }

    const DeviceConfig& record = rig.state_.record;
    EXPECT_EQ(record.GetDevice_ID(), (DeviceConfig::Bytes<4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(record.GetWorkMode(), 2);
    EXPECT_EQ(record.GetNetwork_IP(), (DeviceConfig::Bytes<4>{192, 168, 0, 1}));
    EXPECT_EQ(record.GetNetwork_PORT(), 502);
    EXPECT_EQ(record.GetHBPkgPeriod(), 60);
    EXPECT_EQ(record.GetHBPkgContent().Length(), 4);
    // Format 1 in the low bits and 0x20 for the firmware box. The flags form the high byte of
    // register 1003, the downstream choice 2 the low byte.
    EXPECT_EQ(record.GetTransModeFlags(), 0x21);
    EXPECT_EQ(record.GetDownDataProcess(), 2);
    EXPECT_EQ(record.GetClient_ID(), GbkText("client"));
    EXPECT_EQ(record.GetKeep_Alive_Time(), 120);
    EXPECT_EQ(
        rig.progress_.steps_,
        (std::vector<std::string>{"1/7 基本信息", "2/7 网络参数", "3/7 透传模式", "4/7 MQTT参数",
                                  "5/7 主动指令", "6/7 JSON设备", "7/7 JSON模板"}));
}

TEST(ConfigWriterTest, AnEntryIsWrittenFirstThenEveryOtherEntryOfItsList) {
    Rig rig;
    Bytes image(PollCommand::kEntrySize, 0x33);
    // The index of the entry follows its 28 data bytes as the last byte of the image.
    image.push_back(3);

    WriteEntry(rig.session_, EntryList::PollCommand, image);

    // Entry 3 lies at 0x1080 + 3 * 14 = 0x10AA and goes first. The others follow in list order
    // without repeating it, and no configuration mode frame is sent around them.
    EXPECT_EQ(rig.Written(),
              (Registers{"01:10AA", "01:1080", "01:108E", "01:109C", "01:10B8", "01:10C6"}));
    Bytes first{0x01, 0x10, 0x10, 0xAA, 0x00, 14, 28};
    first.insert(first.end(), 28, 0x33);
    EXPECT_EQ(rig.line_.Written().front(), WithCrc(first));
    EXPECT_EQ(rig.state_.record.GetPollCommand().GetEntry(3)[0], 0x33);
}

TEST(ConfigWriterTest, AnEntryImageThatFitsNoEntryIsNotSent) {
    // The empty image has no index byte at all. In the second one the index is 8, past the last
    // entry 7. The third has the valid index 0, so only its length can be the reason for the
    // refusal.
    for (const Bytes& image : {Bytes{}, Bytes{0x05, 0x01, 8}, Bytes{0x05, 0x01, 0x00, 0}}) {
        Rig rig;
        WriteEntry(rig.session_, EntryList::DeviceJson, image);
        EXPECT_TRUE(rig.line_.Written().empty());
        // The refusal is reported with its page and reason, and the line stays unused: the image
        // is checked before anything is sent.
        EXPECT_EQ(rig.session_.report.steps,
                  (std::vector<FailedStep>{{.action = FailedAction::Refusal,
                                            .pageIndex = kPageJson,
                                            .reason = "条目数据无效，未写入"}}));
    }
}

FailedStep WriteFailure(int pageIndex, std::size_t row, LinkError error) {
    // Fields not named here keep their defaults, so comparing with this value also checks that a
    // failed write carries no refusal reason or message.
    return {.action = FailedAction::Write, .pageIndex = pageIndex, .row = row, .error = error};
}

bool AnyWritten(const Registers& written, const Registers& rows) {
    // True as soon as one of the rows was sent. Expecting false therefore rules out the whole
    // list, while expecting true only shows that the page was reached.
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return std::find(written.begin(), written.end(), row) != written.end();
    });
}

struct FieldCase {
    int page;
    int controlId;
    std::string text;
    // The text without the title and colon that the recorded box has in front.
    std::string message;
    Registers pageRows;
};

constexpr const char* kIpRefused = "服务器IP地址 须为以点分隔的四个 0～255 之间的整数，本页未写入";

// One bad value leaves the device as it was: no page of the write, not even configuration mode,
// is sent, rather than the device half written.
TEST(ConfigWriterTest, AFieldTheDeviceCannotHoldStopsTheWholeWriteBeforeTheFirstFrame) {
    // The values lie just past a limit or cannot be read as a number: 59 bytes where 58 fit, 99
    // where 98 fit, a letter O in "6O", and twenty nines, which overflow even 64 bits. The sixty
    // hex digits stand for 30 bytes, and a content row holds 28: the length byte and 28 bytes take
    // 15 registers with the filling, exactly the distance from 1015 to 1024.
    const std::vector<FieldCase> cases{
        {kPageBasic, BasicControl::SlaveAddressEdit, "300",
         "本模块Modbus从机地址 须为 1～247 之间的整数，本页未写入", Basic('1')},
        {kPageBasic, BasicControl::SlaveAddressEdit, "0",
         "本模块Modbus从机地址 须为 1～247 之间的整数，本页未写入", Basic('1')},
        {kPageNetwork, NetworkControl::PortEdit, "", "端口号 须为 1～65535 之间的整数，本页未写入",
         Network('1')},
        {kPageNetwork, NetworkControl::HeartbeatPeriodEdit, "70000",
         "网络心跳包周期(秒) 须为 0～65535 之间的整数，本页未写入", Network('1')},
        {kPageNetwork, NetworkControl::HeartbeatPeriodEdit, "6O",
         "网络心跳包周期(秒) 须为 0～65535 之间的整数，本页未写入", Network('1')},
        {kPageMqtt, MqttControl::KeepAliveEdit, "99999999999999999999",
         "保活时间 须为 0～65535 之间的整数，本页未写入", kMqtt},
        {kPageMqtt, MqttControl::ClientIdEdit, std::string(59, 'c'),
         "客户端ID 最长 58 字节，本页未写入", kMqtt},
        {kPageMqtt, MqttControl::SubscribeTopicEdit, std::string(99, 't'),
         "订阅主题 最长 98 字节，本页未写入", kMqtt},
        // Read leniently these became 10.0.0.180, 10.0.0.0 and 255.1.1.1.
        {kPageNetwork, NetworkControl::IpEdit, "10.0.0.1:80", kIpRefused, Network('1')},
        {kPageNetwork, NetworkControl::IpEdit, "10.0.0", kIpRefused, Network('1')},
        {kPageNetwork, NetworkControl::IpEdit, "300.1.1.1", kIpRefused, Network('1')},
        // In hex form: an odd digit would erase the content, a non-hex one make up a byte.
        {kPageNetwork, NetworkControl::RegistrationContentEdit, "A1B",
         "网络注册包内容 须为偶数个十六进制数字，本页未写入", Network('1')},
        {kPageNetwork, NetworkControl::RegistrationContentEdit, "A1G2",
         "网络注册包内容 须为偶数个十六进制数字，本页未写入", Network('1')},
        // Too long for its row: found before rows 3 to 6 of the page are written.
        {kPageNetwork, NetworkControl::RegistrationContentEdit, std::string(60, 'A'),
         "网络注册包内容 最长 28 字节，本页未写入", Network('1')},
        {kPageNetwork, NetworkControl::HeartbeatContentEdit, std::string(29, 'p'),
         "网络心跳包内容 最长 28 字节，本页未写入", Network('1')},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        Rig rig;
        // Only this field differs from the acceptable filling, so the single expected message has
        // to come from it.
        rig.view_.Page(c.page).SetText(c.controlId, GbkText(c.text));

        WriteAll(rig.session_);

        EXPECT_EQ(rig.Written(), Registers{}) << "nothing is sent";
        EXPECT_EQ(rig.view_.messages_, std::vector<std::string>{": " + c.message});
        // The box shows the message alone, while the log puts the caption of the page's tab in
        // front of it.
        EXPECT_TRUE(rig.Logged(std::string(TabCaptions.at(static_cast<std::size_t>(c.page))) +
                               "：" + c.message))
            << "the log names the page that was not written";
        EXPECT_FALSE(rig.EndsInOk());
    }
}

TEST(ConfigWriterTest, FieldsAtTheEndsOfTheirRangesAreWritten) {
    Rig rig;
    // Blanks around a number are accepted. Compare the device ID test, where a blank between the
    // digits makes the ID invalid.
    rig.view_.Page(kPageBasic).SetText(BasicControl::SlaveAddressEdit, " 247 "_gbk);
    rig.view_.Page(kPageNetwork).SetText(NetworkControl::PortEdit, "65535"_gbk);
    // Zero is a valid period, although it is refused as a slave address.
    rig.view_.Page(kPageNetwork).SetText(NetworkControl::HeartbeatPeriodEdit, "0"_gbk);
    rig.view_.Page(kPageMqtt).SetText(MqttControl::PasswordEdit, GbkText(std::string(58, 'p')));
    rig.view_.Page(kPageMqtt).SetText(MqttControl::PublishTopicEdit, GbkText(std::string(98, 't')));
    rig.view_.Page(kPageNetwork).SetText(NetworkControl::IpEdit, "255.0.0.255"_gbk);
    rig.view_.Page(kPageNetwork)
        .SetText(NetworkControl::HeartbeatContentEdit, GbkText(std::string(28, 'p')));

    WriteAll(rig.session_);

    // The address 247 is sent in the high byte of its register, with FF as the receiver.
    EXPECT_TRUE(rig.WasWritten(WithCrc({0xFF, 0x06, 0x00, 0x04, 247, 0x00})));
    // 0xF7 is 247: the pages after Basic already talk to the device under the address it has just
    // been given.
    EXPECT_TRUE(rig.WasWritten(WithCrc({0xF7, 0x06, 0x10, 0x12, 0xFF, 0xFF})));
    EXPECT_EQ(rig.state_.record.GetPublish_Topic(), GbkText(std::string(98, 't')));
    EXPECT_EQ(rig.state_.record.GetNetwork_IP(), (DeviceConfig::Bytes<4>{255, 0, 0, 255}));
    EXPECT_EQ(rig.state_.record.GetHBPkgContent().Length(), 28);
    EXPECT_TRUE(rig.EndsInOk());
}

TEST(ConfigWriterTest, DeviceIdRegistrationKeepsTheStoredContentUnlessItWasChanged) {
    // The read shows the device ID (12345678, as the Basic page writes it) in the content field.
    const struct {
        const char* shown;
        bool hexForm;
        bool written;
    } cases[] = {{"12345678", true, false}, {"A1B2", true, true}, {"12345678", false, true}};
    // Shown in hex, 12345678 equals the device ID and is what a read puts there, so it is not sent
    // as content. A1B2 differs and is written. Without the hex form the same digits are eight
    // characters, not the four ID bytes, so they count as a change too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Rig rig;
        PageAccess& network = rig.view_.Page(kPageNetwork);
        network.SetComboIndex(NetworkControl::RegistrationSettingList, 1);
        network.SetText(NetworkControl::RegistrationContentEdit, GbkText(c.shown));
        network.SetChecked(NetworkControl::RegistrationHexBox, c.hexForm);
        // A length of 2 and two bytes that none of the shown texts could produce, so a change in
        // the record is sure to be noticed.
        const std::array<std::uint8_t, 3> stored{2, 0xC3, 0xD4};
        rig.state_.record.SetNetRegPkgContent(stored);
        const CountedBytes before = rig.state_.record.GetNetRegPkgContent();

        WriteAll(rig.session_);

        EXPECT_EQ(AnyWritten(rig.Written(), {"01:1015"}), c.written);
        // The record must stay the same exactly when the row was not sent.
        EXPECT_EQ(rig.state_.record.GetNetRegPkgContent() == before, !c.written);
        // The setting itself is sent in all three cases. Only the content row depends on what the
        // field shows.
        EXPECT_TRUE(rig.WasWritten(WithCrc({0x01, 0x06, 0x10, 0x14, 0x01, 0x00})));
        EXPECT_TRUE(rig.EndsInOk());
    }
}

TEST(ConfigWriterTest, ADeviceIdOfOtherThanEightHexDigitsIsNotWrittenAndSaysSo) {
    // Seven digits, none, nine, a blank within eight characters, and a letter that is no hex
    // digit.
    for (const char* id : {"1234567", "", "123456789", "1234 678", "12G45678"}) {
        SCOPED_TRACE(id);
        Rig rig;
        rig.view_.Page(kPageBasic).SetText(BasicControl::DeviceIdEdit, GbkText(id));

        WriteAll(rig.session_);

        const Registers written = rig.Written();
        // Unlike a bad slave address, a bad device ID holds back only its own row. The rest of the
        // page is written, and the user is told in the log and not by a box.
        EXPECT_FALSE(AnyWritten(written, {"FF:0006"}));
        EXPECT_TRUE(AnyWritten(written, {"01:1000"})) << "the serial parameters still go";
        EXPECT_TRUE(rig.Logged("设备ID不是8位十六进制数字，未写入设备ID"));
        EXPECT_TRUE(rig.view_.messages_.empty());
    }
}

TEST(ConfigWriterTest, EachFailingPageShowsTheErrorBoxOnceAndWriteAllGoesOn) {
    Rig rig;
    // The serial parameters and the client ID are each the row at which their page is expected to
    // stop.
    rig.silent_ = {0x1000, 0x1122};

    WriteAll(rig.session_);

    const Registers written = rig.Written();
    EXPECT_EQ(rig.ErrorBoxes(), 2);
    EXPECT_FALSE(AnyWritten(written, {"01:1002", "FF:0004"})) << "Basic ends at its failed row";
    EXPECT_FALSE(AnyWritten(written, {"01:1140", "01:1120"})) << "MQTT ends at its failed row";
    EXPECT_TRUE(AnyWritten(written, Network('1')));
    EXPECT_TRUE(AnyWritten(written, kJsonTemplates));
    // Configuration mode is still closed after failed pages, so the device is not left in it.
    EXPECT_EQ(written.back(), "FF:FFFF");
    EXPECT_TRUE(rig.Logged("写入失败：基本信息 第0行 无应答"));
    EXPECT_TRUE(rig.Logged("写入失败：MQTT参数 第36行 无应答"));
    // The report lists the failures in the order of the pages, with the same row numbers as the
    // log.
    EXPECT_EQ(rig.session_.report.steps,
              (std::vector<FailedStep>{WriteFailure(kPageBasic, 0, LinkError::NoReply),
                                       WriteFailure(kPageMqtt, 36, LinkError::NoReply)}));
    EXPECT_FALSE(rig.EndsInOk());
    EXPECT_EQ(rig.state_.record.GetClient_ID(), GbkText())
        << "kept only what the device acknowledged";
    // The keep-alive row comes after the failed client ID and was not sent, so the record still
    // has its initial 0.
    EXPECT_EQ(rig.state_.record.GetKeep_Alive_Time(), 0);
}

TEST(ConfigWriterTest, AnUnansweredWorkModeGoesOnWithoutABoxButIsNoSuccess) {
    Rig rig;
    // Work mode is the exception to the rule that a page ends at its first failed row: the slave
    // address behind it is still written and no box appears. The failure is logged all the same,
    // which keeps the closing OK away.
    rig.silent_ = {0x1002};

    WriteAll(rig.session_);

    EXPECT_TRUE(AnyWritten(rig.Written(), {"FF:0004"}));
    EXPECT_EQ(rig.state_.record.GetWorkMode(), 0);
    EXPECT_TRUE(rig.view_.messages_.empty());
    EXPECT_TRUE(rig.Logged("写入失败：基本信息 第1行 无应答"));
    EXPECT_FALSE(rig.EndsInOk());
}

TEST(ConfigWriterTest, AFailingListPageEndsAtItsFirstMissingReply) {
    Rig rig;
    // This is the third of the eight entries, 0x1600 + 2 * 2. The first two have been sent by
    // then, and 1606 would be the next.
    rig.silent_ = {0x1604};

    WriteAll(rig.session_);

    const Registers written = rig.Written();
    EXPECT_EQ(rig.ErrorBoxes(), 1);
    EXPECT_FALSE(AnyWritten(written, {"01:1606"}));
    // A failed list ends only its own page, so the templates that follow are still written.
    EXPECT_TRUE(AnyWritten(written, kJsonTemplates));
    EXPECT_TRUE(rig.Logged("写入失败：JSON设备 第20行 无应答"));
}

TEST(ConfigWriterTest, AListPageThatRefusesItsFieldsRefusesTheWholeWriteBeforeAnyFrame) {
    Rig rig;
    rig.MakeType(DeviceType::Kt310C, 23);
    // Replaces the hook set by the Rig. The return type has to be spelled out, because the two
    // branches return different types and the compiler could not deduce one.
    rig.view_.preparePageWrite_ = [&rig](int page) -> PageWrite {
        if (page == kPageKt310) {
            return PageRefusal{"上报周期最小值为120秒, 请重新设置！", "无线传感器设置！"};
        }
        return RecordPageWrite(rig.state_.record, page, 0);
    };

    WriteAll(rig.session_);

    // Basic and Network come before this page in the plan and have acceptable fields, yet they are
    // not sent either: the pages are all prepared before the first frame goes out.
    EXPECT_EQ(rig.Written(), Registers{}) << "nothing is sent, the thresholds neither";
    EXPECT_EQ(rig.view_.messages_,
              std::vector<std::string>{"无线传感器设置！: 上报周期最小值为120秒, 请重新设置！"})
        << "the page's own box, once";
    // The refusal keeps the page's own text and title along with the reason for the log, and is
    // marked as shown, which matches the single box above.
    EXPECT_EQ(rig.session_.report.steps,
              (std::vector<FailedStep>{
                  {.action = FailedAction::Refusal,
                   .pageIndex = kPageKt310,
                   .reason = "数据格式：本页未写入",
                   .shown = true,
                   .message = {"上报周期最小值为120秒, 请重新设置！", "无线传感器设置！"}}}));
    EXPECT_TRUE(rig.Logged("数据格式：本页未写入")) << "the log names the page not written";
    EXPECT_FALSE(rig.EndsInOk());
}

TEST(ConfigWriterTest, AStopEndsTheWriteAtOnce) {
    Rig rig;
    // The device still answers this frame, but the stop is requested while it does, so the step
    // counts as cancelled and not as written.
    rig.stopAt_ = 0x1014;

    WriteAll(rig.session_);

    // That includes the frames that leave configuration mode, which a complete write sends at the
    // end.
    EXPECT_EQ(rig.Written().back(), "01:1014") << "nothing is sent after the stop";
    EXPECT_TRUE(rig.view_.messages_.empty());
    EXPECT_FALSE(rig.Logged("写入失败"));
    EXPECT_EQ(rig.session_.report.steps,
              (std::vector<FailedStep>{WriteFailure(kPageNetwork, 6, LinkError::Cancelled)}))
        << "counted, though not logged";
    EXPECT_FALSE(rig.EndsInOk());
}

TEST(ConfigWriterTest, AnUnpluggedDeviceEndsTheWriteAtItsFirstLostStep) {
    Rig rig;
    // Register 1012 is the port number, the third frame of the Network page.
    rig.unplugAt_ = 0x1012;

    EXPECT_FALSE(WriteAll(rig.session_));

    EXPECT_EQ(rig.Written().back(), "01:1012");
    // The step itself looks like any missing reply. This flag is what tells a lost line from a
    // silent device, after which the write would go on with the next page.
    EXPECT_TRUE(rig.session_.report.lineLost);
    EXPECT_EQ(rig.session_.report.steps,
              (std::vector<FailedStep>{WriteFailure(kPageNetwork, 4, LinkError::NoReply)}))
        << "the row being written when the adapter went ends the write";
    EXPECT_TRUE(rig.session_.Ended());
    // This message would appear if a further frame were tried on the closed port, so its absence
    // shows that the write ended at once.
    EXPECT_FALSE(rig.Logged("串口尚未打开"));
    EXPECT_FALSE(rig.EndsInOk());
}

// Leaving configuration mode is what makes the device take the settings: unanswered, the write
// is no success.
TEST(ConfigWriterTest, UnansweredClosingConfigModeWritesAreFailures) {
    Rig rig;
    // This silences the opening switch as well, since it uses the same register. Only two failures
    // are expected below, so the unanswered opening is not counted and the pages are still sent.
    rig.silent_ = {0xFFFF};

    EXPECT_FALSE(WriteAll(rig.session_));

    // No page is set, because the switch belongs to none, and the log line accordingly names only
    // row 18.
    const FailedStep configMode{.action = FailedAction::Write,
                                .row = BroadcastRow::ConfigMode,
                                .error = LinkError::NoReply};
    EXPECT_EQ(rig.session_.report.steps, (std::vector<FailedStep>{configMode, configMode}));
    EXPECT_TRUE(rig.Logged("写入失败：第18行 无应答"));
    EXPECT_FALSE(rig.EndsInOk());
}

TEST(ConfigWriterTest, AVerificationThatFollowsSaysOkInsteadOfTheWrite) {
    Rig rig;

    // The write succeeds and closes configuration mode as usual. Only the OK line is left out, so
    // that the log does not report success before the caller has finished its own check.
    EXPECT_TRUE(WriteAll(rig.session_, OkLine::LeftToCaller));

    EXPECT_FALSE(rig.EndsInOk());
    EXPECT_EQ(rig.Written().back(), "FF:FFFF");
}

} // namespace
} // namespace kelsun::testing
