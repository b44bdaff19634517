/*
 * Drives the poll command page through its controls and checks where an edit ends up: in the
 * controls, in the attached record, or in the image handed to the write request. The fixture fills
 * the record, connects the recorders for requests and messages, then attaches, so a test starts on
 * command 1 with the builder off. Choosing another command stores a changed entry before the new
 * one is shown, while a write builds its image with firmware rules that the record does not see.
 * Input refused at either point gives a message and leaves both page and record where they were.
 */
#include "pages/ConfigPollCMD.h"
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "protocol/FrameHex.h"
#include "view/ListPageControls.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

// List positions count from 0, so index 0 here is command 1; the same number closes the written
// image.
constexpr int kIndexList = PollCommandControl::IndexList;
constexpr int kModbusBox = PollCommandControl::ModbusBox;
constexpr int kCommand = PollCommandControl::CommandEdit;
constexpr int kAddress = PollCommandControl::AddressEdit;
constexpr int kFunction = PollCommandControl::FunctionList;
constexpr int kRegister = PollCommandControl::RegisterEdit;
constexpr int kCount = PollCommandControl::CountEdit;
constexpr int kSendPeriod = PollCommandControl::SendPeriodEdit;
constexpr int kReportCount = PollCommandControl::ReportCountEdit;
constexpr int kDelay = PollCommandControl::DelayEdit;
constexpr int kDelayUnit = PollCommandControl::DelayUnitList;
constexpr int kReportFormat = PollCommandControl::ReportFormatList;
constexpr int kDownstream = PollCommandControl::DownstreamList;

// Command 1: every 60 s, 3 readings, 5 s delay, JSON format 1 with time stamp, device ID and
// firmware version, a read of two holding registers of device 1.
const std::string kEntryHex = "003C0305710008"
                              "010300000002C40B" +
                              std::string(26, '0');

// The page works on the attached record itself: tests change the firmware or entries later and the
// page follows without a second attach. Members are destroyed in reverse order, so page stays last
// and goes before the record and recorders it uses.
class ConfigPollCMDTest : public test::PageTest {
protected:
    // Firmware 24 is the first with a report count, so the 3 in kEntryHex survives a write.
    // Attaching comes last because it shows command 1 from what the record holds by then.
    ConfigPollCMDTest() {
        record.SetFirmware(24);
        record.SetPollCommand(0, test::Bytes(kEntryHex));
        const std::uint8_t device[] = {0x01, 0x05};
        // Entry i gets address 0x40 + i and templates 0, so a lookup of 0x43 must land on entry 3.
        // Entry 0 is replaced after the loop by address 0x01 with templates 0x05, the device that
        // kEntryHex reads from.
        for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
            const std::uint8_t other[] = {static_cast<std::uint8_t>(0x40 + i), 0};
            record.SetDeviceJson(i, other);
        }
        record.SetDeviceJson(0, device);
        page.SetRequests(&requests);
        page.SetMessage(messages.Sink());
        page.AttachRecord(record);
    }

    // Reads the entry from the record and not from the controls, so a test can tell what was
    // stored from what is merely shown.
    std::vector<std::uint8_t> Entry(std::uint8_t i) const {
        const PollCommand::Entry entry = record.GetPollCommand().GetEntry(i);
        return {entry.begin(), entry.end()};
    }
    // The labels are found by object name, so the names here must match those the page sets.
    QString Sample() const { return page.findChild<QLabel*>("labelSample")->text(); }
    QString Caption() const { return page.findChild<QLabel*>("labelCommandCaption")->text(); }
    // An id that no widget carries gives false, so a true result also shows that the control
    // exists.
    bool Enabled(int id) const {
        for (QWidget* widget : page.findChildren<QWidget*>()) {
            if (widget->property("controlId").toInt() == id) {
                return widget->isEnabled();
            }
        }
        return false;
    }
    // A click toggles the box, so one that is already ticked must not be clicked again.
    void TickModbusBox() {
        if (!page.Checked(kModbusBox)) {
            test::Click(page, kModbusBox);
        }
    }

    DeviceConfig record;
    test::RecordingRequests requests;
    test::RecordedMessages messages;
    CConfigPollCMD page;
};

// Bytes 0 and 1 are the period (0x003C = 60), byte 2 the report count and byte 3 the delay. Byte
// 4, 0x71, packs the choices: bits 0-1 the report format (1), bits 2-3 the downstream (0), bits
// 4-6 the three ticked boxes.
TEST_F(ConfigPollCMDTest, AttachShowsCommandOneWithTheBuilderOff) {
    EXPECT_EQ(page.ComboIndex(kIndexList), 0);
    EXPECT_EQ(page.Text(kCommand), "010300000002C40B"_gbk);
    EXPECT_EQ(page.ComboIndex(kReportFormat), 1);
    EXPECT_EQ(page.ComboIndex(kDownstream), 0);
    EXPECT_EQ(page.Text(kSendPeriod), "60"_gbk);
    EXPECT_EQ(page.ComboIndex(kDelayUnit), 0);
    EXPECT_EQ(page.Text(kDelay), "5"_gbk);
    EXPECT_EQ(page.Text(kReportCount), "3"_gbk);
    EXPECT_TRUE(page.Checked(PollCommandControl::TimeStampBox) &&
                page.Checked(PollCommandControl::DeviceIdBox) &&
                page.Checked(PollCommandControl::FirmwareBox));
    EXPECT_FALSE(page.Checked(kModbusBox));
    for (int id : {kAddress, kFunction, kRegister, kCount}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_EQ(Sample(), QStringLiteral("{\"devid\":93312190,\"fw\":\"C1.2\",\"data\":{[\"time\":"
                                       "1638865162, \"a\":23.5, \"b\":46.8], ... ,[\"time\":"
                                       "1639045181, \"a\":26.0, \"b\":38.9]}}"));
    EXPECT_EQ(Caption(), QStringLiteral("主动指令内容(16进制)输入:")); // until a format choice
}

// The image is the 28 entry bytes followed by the command index, 29 in all. The entry comes back
// byte for byte because firmware 24 keeps its count of 3.
TEST_F(ConfigPollCMDTest, WriteSendsTheEntryAndItsIndex) {
    test::Click(page, PollCommandControl::WriteButton);
    ASSERT_EQ(requests.calls, std::vector<std::string>{"poll command 29"});
    EXPECT_EQ(requests.images[0], test::Bytes(kEntryHex + "00"));
}

// Leaving an untouched command must not store it. The record is compared as a whole, so a stray
// change outside entry 0 would show as well.
TEST_F(ConfigPollCMDTest, SwitchingWithoutChangesLeavesTheRecord) {
    const DeviceConfig before = record;
    test::Choose(page, kIndexList, 1);
    EXPECT_EQ(record, before);
    EXPECT_EQ(page.ShownIndex(), 1);
    EXPECT_EQ(page.Text(kCommand), ""_gbk);
}

// Browsing shows entries without storing them: not the rules for what is written (0 becomes 1,
// no report count before firmware 24, which is the case until a device is identified), nor a
// request the builder makes of an empty command.
TEST_F(ConfigPollCMDTest, BrowsingNeverChangesTheRecord) {
    std::vector<std::uint8_t> entry = test::Bytes(kEntryHex);
    entry[5] = 0x05; // the templates of device 1, which the builder shows once it is on
    record.SetPollCommand(0, entry);
    std::vector<std::uint8_t> oddEntry = test::Bytes(kEntryHex);
    oddEntry[2] = 0;     // report count 0, as older firmware keeps it
    oddEntry[3] = 0x80;  // delay 0 minutes
    oddEntry[4] = 0xC5;  // bit 7 set
    oddEntry[14] = 0x00; // a wrong CRC
    record.SetPollCommand(3, oddEntry);
    // The length byte says 3, and 01 03 00 is too short to be a request, so the builder finds
    // nothing complete to read.
    const std::uint8_t shortCommand[] = {0, 10, 0, 1, 0, 0, 3, 0x01, 0x03, 0x00};
    record.SetPollCommand(4, shortCommand);
    const struct {
        std::uint8_t firmware;
        bool modbusBox;
    } cases[] = {{0, false}, {0, true}, {24, false}, {24, true}, {23, true}};
    for (const auto& c : cases) {
        record.SetFirmware(c.firmware);
        if (page.Checked(kModbusBox) != c.modbusBox) {
            test::Click(page, kModbusBox);
        }
        // Taken after the firmware is set, since that changes the record itself.
        const DeviceConfig before = record;
        // Storing happens on leaving a command, so the path enters and leaves the prepared entries
        // 0, 3 and 4. It ends at 0 so that the next case starts from command 1 again.
        for (int index : {1, 2, 0, 3, 4, 5, 0}) {
            test::Choose(page, kIndexList, index);
        }
        EXPECT_EQ(record, before) << "firmware " << int(c.firmware) << " box " << c.modbusBox;
    }
}

// An empty command leaves the function list without a choice. An address alone then builds
// nothing; choosing index 2, which is function 03, joins it with address 2 into 0203.
TEST_F(ConfigPollCMDTest, AnEmptyCommandShowsNoRequestWithTheBuilderOn) {
    TickModbusBox();
    test::Choose(page, kIndexList, 1);
    EXPECT_EQ(page.Text(kCommand), ""_gbk);
    EXPECT_EQ(page.ComboIndex(kFunction), -1);
    page.SetText(kAddress, "2"_gbk);
    EXPECT_EQ(page.Text(kCommand), ""_gbk); // no function code chosen: nothing to build
    test::Choose(page, kFunction, 2);
    EXPECT_EQ(page.Text(kCommand).Bytes().substr(0, 4), "0203");
}

// With firmware 0 the stored and written values differ: the record gets the 4 that was typed, the
// image gets 0. In command 2 the period alone is typed, so 30 lands in byte 1 and the zeros around
// it are not raised to their minimum of 1.
TEST_F(ConfigPollCMDTest, ASwitchStoresOnlyWhatWasChanged) {
    record.SetFirmware(0);
    test::Choose(page, kIndexList, 1);
    page.SetText(kSendPeriod, "30"_gbk);
    test::Choose(page, kIndexList, 2);
    std::vector<std::uint8_t> expected(PollCommand::kEntrySize);
    expected[1] = 30; // report count and delay stay 0
    EXPECT_EQ(Entry(1), expected);

    test::Choose(page, kIndexList, 0);
    page.SetText(kReportCount, "4"_gbk);
    test::Choose(page, kIndexList, 1);
    EXPECT_EQ(Entry(0)[2], 4); // the record keeps what was typed
    test::Choose(page, kIndexList, 0);
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[2], 0); // what is written follows the firmware
}

// A period of 120 is 0x0078, high byte first. The delay byte holds the unit in bit 7 and the
// number in the lower seven, so 5 with unit index 1 is 128 + 5 = 133; coming back to command 1
// shows that the unit is read from that bit again.
TEST_F(ConfigPollCMDTest, SwitchingStoresTheChangedCommandFirst) {
    page.SetText(kSendPeriod, "120"_gbk);
    page.SetText(kDelay, "5"_gbk);
    page.SetComboIndex(kDelayUnit, 1);
    test::Choose(page, kIndexList, 1);
    std::vector<std::uint8_t> expected = test::Bytes(kEntryHex);
    expected[0] = 0x00;
    expected[1] = 0x78;
    expected[3] = 133;
    EXPECT_EQ(Entry(0), expected);
    test::Choose(page, kIndexList, 0);
    EXPECT_EQ(page.Text(kSendPeriod), "120"_gbk);
    EXPECT_EQ(page.ComboIndex(kDelayUnit), 1);
}

// The typed command is six bytes without check bytes. With the builder off, choosing a format must
// neither replace nor complete it.
TEST_F(ConfigPollCMDTest, ReportFormatChangeKeepsWhatWasTyped) {
    page.SetText(kCommand, "0104000A0001"_gbk);
    test::Choose(page, kReportFormat, 0);
    EXPECT_EQ(page.Text(kCommand), "0104000A0001"_gbk);
    ASSERT_FALSE(requests.calls.empty());
    EXPECT_EQ(requests.calls.back(), "selection 3"); // the tab set
}

// Seven header bytes leave 21 of the entry's 28 for the command, and 44 digits are 22 bytes, one
// too many.
TEST_F(ConfigPollCMDTest, ACommandLongerThanTheEntryIsRefused) {
    const std::string tooLong(44, 'A');
    page.SetText(kCommand, GbkText(tooLong));
    test::Click(page, PollCommandControl::WriteButton);
    EXPECT_TRUE(requests.calls.empty());
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("主动指令"));

    // The switch has to store first and fails for the same reason, so the list goes back to
    // command 1 and the text stays there to be corrected.
    test::Choose(page, kIndexList, 2);
    EXPECT_EQ(messages.shown.size(), 2U);
    EXPECT_EQ(page.ComboIndex(kIndexList), 0);
    EXPECT_EQ(page.ShownIndex(), 0);
    EXPECT_EQ(page.Text(kCommand), GbkText(tooLong));
    EXPECT_EQ(Entry(0), test::Bytes(kEntryHex));
}

// Ticking the box splits 01 03 0000 0002 into address, function, register and count. Function 03
// is list index 2.
TEST_F(ConfigPollCMDTest, ModbusBoxEnablesTheBuilderAndReadsTheCommandIntoIt) {
    test::Click(page, kModbusBox);
    for (int id : {kAddress, kFunction, kRegister, kCount}) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_EQ(page.Text(kAddress), "01"_gbk);
    EXPECT_EQ(page.ComboIndex(kFunction), 2);
    EXPECT_EQ(page.Text(kRegister), "0000"_gbk);
    EXPECT_EQ(page.Text(kCount), "2"_gbk);
    test::Click(page, kModbusBox);
    EXPECT_FALSE(Enabled(kAddress));
}

// A stored command the builder could not make (a write, function 06, with its own check bytes)
// is shown and written back as stored, the builder only showing its head. Its templates are
// those of JSON device 01.
TEST_F(ConfigPollCMDTest, ShowingACommandWithTheBoxTickedKeepsItAsStored) {
    const std::string entryHex = "003C0305710508"
                                 "0106000A00FF1234" +
                                 std::string(26, '0');
    record.SetPollCommand(1, test::Bytes(entryHex));
    TickModbusBox();
    test::Choose(page, kIndexList, 1);

    EXPECT_EQ(page.Text(kCommand), "0106000A00FF1234"_gbk);
    EXPECT_EQ(page.Text(kAddress), "01"_gbk);
    EXPECT_EQ(page.Text(kRegister), "000A"_gbk);
    // The image must still end its command with 12 34; a rebuild by the builder would have put
    // computed check bytes there.
    test::Click(page, PollCommandControl::WriteButton);
    ASSERT_EQ(requests.images.size(), 1U);
    EXPECT_EQ(requests.images[0], test::Bytes(entryHex + "01"));
    EXPECT_TRUE(messages.shown.empty());
}

// While a field is invalid the command keeps the last good request instead of being cleared or
// half built.
TEST_F(ConfigPollCMDTest, ABuilderFieldThatIsNotHexBuildsNothingAndSaysSo) {
    TickModbusBox();
    for (const int field : {kAddress, kRegister}) {
        messages.shown.clear();
        page.SetText(field, "1G"_gbk);
        EXPECT_EQ(page.Text(kCommand), "010300000002C40B"_gbk) << field;
        ASSERT_EQ(messages.shown.size(), 1U) << field;
        EXPECT_EQ(messages.shown[0].second, QStringLiteral("主动指令"));
        // Makes the field valid again; otherwise the bad address would still block the builder
        // when the register is tried.
        page.SetText(field, "1"_gbk);
    }
}

// An address longer than one byte keeps its low eight bits, so 1F3 gives F3. Where the check bytes
// are not the point, the comparison stops before them at 12 digits. Function 04 is list index 3.
TEST_F(ConfigPollCMDTest, BuilderWritesTheRequestOnEveryChange) {
    TickModbusBox();
    page.SetText(kAddress, "1F3"_gbk);
    EXPECT_EQ(page.Text(kCommand).Bytes().substr(0, 12), "F30300000002");
    page.SetText(kAddress, "1"_gbk);
    page.SetText(kRegister, "0"_gbk);
    page.SetText(kCount, "2"_gbk);
    EXPECT_EQ(page.Text(kCommand), "010300000002C40B"_gbk);
    test::Choose(page, kFunction, 3);
    EXPECT_EQ(page.Text(kCommand).Bytes().substr(0, 12), "010400000002");
}

// The zeros in place of the check bytes survive with the builder off and become C40B with it on.
TEST_F(ConfigPollCMDTest, LeavingTheCommandRebuildsItOnlyWithTheBoxTicked) {
    page.SetText(kCommand, "0103000000020000"_gbk);
    test::LeaveField(page, kCommand);
    EXPECT_EQ(page.Text(kCommand), "0103000000020000"_gbk);
    TickModbusBox();
    page.SetText(kCommand, "0103000000020000"_gbk);
    test::LeaveField(page, kCommand);
    EXPECT_EQ(page.Text(kCommand), "010300000002C40B"_gbk);
    page.SetText(kCommand, "0103000000"_gbk); // too short to be a request: left alone
    test::LeaveField(page, kCommand);
    EXPECT_EQ(page.Text(kCommand), "0103000000"_gbk);
}

// The fixture has no device with address 2b. Choosing the format, leaving the address and choosing
// the downstream give one reminder apiece; setting the address text gives none, or the list would
// hold a fourth.
TEST_F(ConfigPollCMDTest, RemindsOfAMissingJsonDevice) {
    TickModbusBox();
    page.SetText(kAddress, "2b"_gbk);
    const auto reminder = std::make_pair(
        QStringLiteral("请在\"JSON设备\"页面设置地址为0x2b的设备!"), QStringLiteral("提醒"));
    test::Choose(page, kReportFormat, 1);
    test::LeaveField(page, kAddress);
    test::Choose(page, kDownstream, 1);
    EXPECT_EQ(messages.shown, (std::vector{reminder, reminder, reminder}));
    EXPECT_EQ(requests.calls.back(), "selection 3");

    messages.shown.clear();
    test::Choose(page, kReportFormat, 0);
    test::LeaveField(page, kAddress);
    EXPECT_TRUE(messages.shown.empty()); // pass-through needs no device entry
    test::Choose(page, kDownstream, 3);  // Modbus JSON to RTU does
    EXPECT_EQ(messages.shown.size(), 1U);

    messages.shown.clear();
    page.SetText(kAddress, "01"_gbk);
    test::LeaveField(page, kAddress);
    EXPECT_TRUE(messages.shown.empty());
}

// Byte 5 of the image takes the templates of the device entry whose address stands in the builder:
// 05 for address 01, and 0 where none matches, as for 77. FindJsonDevice gives the entry's index
// or -1; addresses are hex, so 43 is entry 3.
TEST_F(ConfigPollCMDTest, TemplateSelectionComesFromTheDeviceEntryWithTheAddress) {
    TickModbusBox();
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[5], 0x05);
    page.SetText(kAddress, "77"_gbk);
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[5], 0);
    EXPECT_EQ(page.Form().FindJsonDevice(), -1);
    page.SetText(kAddress, "43"_gbk);
    EXPECT_EQ(page.Form().FindJsonDevice(), 3);
}

// Attaching an entry of format 1 leaves the start caption, so this caption belongs to the user's
// choice of a format and not to the entry shown.
TEST_F(ConfigPollCMDTest, CaptionFollowsTheReportFormat) {
    test::Choose(page, kReportFormat, 0);
    EXPECT_EQ(Caption(), QStringLiteral("指令内容(16进制)输入:"));
    EXPECT_FALSE(page.Checked(PollCommandControl::AutoGenerateBox));
    test::Choose(page, kReportFormat, 1);
    EXPECT_EQ(Caption(), QStringLiteral("指令内容(16进制)显示:"));
    EXPECT_TRUE(page.Checked(PollCommandControl::AutoGenerateBox));
}

// Numbers that are too large are cut at once, 25 to 10 and 200 to 127, the most that the seven
// number bits of the delay byte can hold. An empty count is settled when writing: 1 from firmware
// 24, 0 before it.
TEST_F(ConfigPollCMDTest, InputLimitsWhileTyping) {
    page.SetText(kReportCount, "25"_gbk);
    EXPECT_EQ(page.Text(kReportCount), "10"_gbk);
    page.SetText(kDelay, "200"_gbk);
    EXPECT_EQ(page.Text(kDelay), "127"_gbk);
    page.SetText(kReportCount, ""_gbk);
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[2], 1);
    // No new attach is needed, because the write looks up the firmware in the record at that
    // moment.
    record.SetFirmware(23);
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[2], 0);
}

// A negative count would be stored as its low eight bits (-3 as 253).
TEST_F(ConfigPollCMDTest, ANegativeReportCountIsRefusedWithAMessage) {
    // A lone minus is refused too, unlike an empty field, which is written as 1.
    for (const char* text : {"-3", "-"}) {
        messages.shown.clear();
        requests.calls.clear();
        page.SetText(kReportCount, GbkText(text));
        page.OnWritePage();
        EXPECT_TRUE(requests.calls.empty()) << text;
        ASSERT_EQ(messages.shown.size(), 1U) << text;
        EXPECT_TRUE(messages.shown[0].first.startsWith(QStringLiteral("上报频次"))) << text;
        EXPECT_EQ(messages.shown[0].second, QStringLiteral("主动指令"));

        // Switching would store the count as well, so it is refused with a second message. Staying
        // on command 1 also gives the next round its starting point.
        test::Choose(page, kIndexList, 2);
        EXPECT_EQ(messages.shown.size(), 2U);
        EXPECT_EQ(page.ShownIndex(), 0);
        EXPECT_EQ(Entry(0), test::Bytes(kEntryHex));
    }
}

// What technicians type and the log shows: blanks between the bytes.
TEST_F(ConfigPollCMDTest, ACommandWithBlanksIsTakenAndABrokenOneRefused) {
    // The accepted row has to come last, since it changes entry 0, which the refused rows compare
    // with kEntryHex. The first row has 17 digits and so ends in half a byte; the second has a G.
    const struct {
        const char* text;
        const char* message; // the start of the message, or nothing when taken
    } cases[] = {{"0103 0000 0002 C40B0", "指令内容(16进制)"},
                 {"01 03 00 00 00 0G", "指令内容(16进制)"},
                 {"01 04 00 0A 00 01 11 C8", nullptr}};
    for (const auto& c : cases) {
        messages.shown.clear();
        requests.calls.clear();
        page.SetText(kCommand, GbkText(c.text));
        page.OnWritePage();
        if (c.message == nullptr) {
            // Images are not cleared between rows, so a count of 1 also shows that the refused
            // rows sent none.
            ASSERT_EQ(requests.images.size(), 1U);
            // Byte 6 is the command length and the command starts at byte 7, so byte 8 is its
            // second byte and byte 14 the last of eight.
            EXPECT_EQ(requests.images[0][6], 8);
            EXPECT_EQ(requests.images[0][8], 0x04);
            EXPECT_TRUE(messages.shown.empty());
            test::Choose(page, kIndexList, 1);
            EXPECT_EQ(Entry(0)[6], 8);
            EXPECT_EQ(Entry(0)[14], 0xC8);
            continue;
        }
        EXPECT_TRUE(requests.calls.empty()) << c.text;
        ASSERT_EQ(messages.shown.size(), 1U) << c.text;
        EXPECT_TRUE(messages.shown[0].first.startsWith(QString::fromUtf8(c.message))) << c.text;
        test::Choose(page, kIndexList, 1); // stays, and the entry keeps its last good command
        EXPECT_EQ(page.ShownIndex(), 0);
        EXPECT_EQ(page.Text(kCommand), GbkText(c.text));
        EXPECT_EQ(Entry(0), test::Bytes(kEntryHex));
    }
}

// Device ID and firmware stand once at the head, while time stamp, temperature and humidity repeat
// for each reading. The three boxes start ticked from 0x71, so one click clears each.
TEST_F(ConfigPollCMDTest, SampleFollowsTheBoxesAndTheCount) {
    test::Choose(page, kReportFormat, 0);
    page.SetText(kReportCount, "2"_gbk);
    EXPECT_EQ(Sample(), QStringLiteral("设备ID + 固件版本 + 时间戳1 + 温度1 + 湿度1 + 时间戳2 + "
                                       "温度2 + 湿度2"));
    for (int box : {PollCommandControl::TimeStampBox, PollCommandControl::DeviceIdBox,
                    PollCommandControl::FirmwareBox}) {
        test::Click(page, box);
    }
    EXPECT_EQ(Sample(), QStringLiteral("温度1 + 湿度1 + 温度2 + 湿度2"));
}

// 0x7A is 0111 1010: bits 0-1 give format 2, which the list lacks, and bits 2-3 give downstream 2.
// With nothing chosen in the list, the write has to take the format from the stored entry.
TEST_F(ConfigPollCMDTest, AFormatWithoutListItemIsWrittenBackAsItWas) {
    std::vector<std::uint8_t> entry = test::Bytes(kEntryHex);
    entry[4] = 0x7A; // format 2, downstream 2
    record.SetPollCommand(3, entry);
    test::Choose(page, kIndexList, 3);
    EXPECT_EQ(page.ComboIndex(kReportFormat), -1);
    EXPECT_EQ(Sample(), QString());
    page.OnWritePage();
    EXPECT_EQ(requests.images.back()[4], 0x7A);
}

TEST_F(ConfigPollCMDTest, ReadAsksForTheCommands) {
    test::Click(page, PollCommandControl::ReadButton);
    EXPECT_EQ(requests.calls, std::vector<std::string>{"read 21 0"}); // kReadPollCommand
}

// The key with number N fills entry N - 1 from its first byte. A short value such as 0078 supplies
// two bytes, making byte 1 0x78; an overlong one is cut at 28 bytes.
TEST_F(ConfigPollCMDTest, ProfileReplacesTheStartOfItsEntryOnly) {
    const std::string whole = "000A010205000601040000000A" + std::string(30, '0'); // 56 digits
    const CConfigProfile profile =
        ProfileWith("[PollCommand]\nPoll_Command1=003C0\nPoll_Command2=" + whole +
                    "\nPoll_Command3=" + whole + "ABCD\nPoll_Command5=0078\n");
    // Entry 3 has no key of its own and follows the overlong value, so ABCD running on would show
    // here.
    record.SetPollCommand(3, test::Bytes(kEntryHex));
    page.LoadProfile(profile);
    EXPECT_EQ(Entry(0), test::Bytes(kEntryHex)); // odd length: nothing
    EXPECT_EQ(Entry(1), test::Bytes(whole));
    EXPECT_EQ(Entry(2), test::Bytes(whole));     // 60 digits: its own 28 bytes only
    EXPECT_EQ(Entry(3), test::Bytes(kEntryHex)); // untouched by its neighbour
    EXPECT_EQ(Entry(4)[1], 0x78);
    EXPECT_EQ(page.Text(kCommand), "010300000002C40B"_gbk); // command 1 shown again
}

} // namespace
} // namespace kelsun
