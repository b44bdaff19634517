/*
 * Runs connection, identification and port selection against a fake device whose registers the
 * tests fill, and checks what was sent and what it left behind in the record, the view, the
 * operation log and the session's report. Tests that talk to the device put or silence registers
 * first, because the fake answers a register nobody filled with zero instead of failing. One
 * parameterised suite covers complete identifications, where the class reply settles port and
 * texts. The other spoils one row at a time and expects later writes to send nothing. The
 * remaining tests look at request order, timing, tabs, readings and the port list.
 */
#include "FakeSessionFixture.h"
#include "GbkTestText.h"

#include "device/ConfigWriter.h"
#include "device/Identification.h"
#include "device/PortSelection.h"
#include "protocol/RegisterTables.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/NetworkControls.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kelsun::testing {
namespace {

// Put stores two bytes per register, high byte first, so one register of this row holds the model
// in its high byte and the firmware in its low byte: {0xC3, 23} is a model 0xC3 with firmware 23.
const RegisterEntry& kIdentity = BroadcastRegisterTable[BroadcastRow::Identification];
const RegisterEntry& kDeviceClass = BroadcastRegisterTable[BroadcastRow::DeviceClass];
// The address sits in the high byte, so {7, 0} is slave 7 and {0, 0} is the broadcast address,
// which identification refuses.
const RegisterEntry& kSlaveAddress = BroadcastRegisterTable[BroadcastRow::SlaveAddressFirst];

// Product texts and work-mode labels as the window shows them (code page 936); n is the port.
// "产品:KT320  功能:无线协议网关  串口" n "-RS485通信"
std::string Kt320Text(char n) {
    // The port digit is appended as a char. Written inside the literal straight after \xDA it
    // would be taken as a further digit of that hex escape.
    return std::string("\xB2\xFA\xC6\xB7:KT320  \xB9\xA6\xC4\xDC:\xCE\xDE\xCF\xDF\xD0\xAD"
                       "\xD2\xE9\xCD\xF8\xB9\xD8  \xB4\xAE\xBF\xDA") +
           n + "-RS485\xCD\xA8\xD0\xC5";
}
// "产品:RV Series  功能: 无线传感器  串口" n "-UART TTL" (RW likewise)
std::string SensorText(char series, char n) {
    // The series letter completes the R to RV or RW. The space after the second colon is part of
    // the expected text and is missing in the KT320 one.
    return std::string("\xB2\xFA\xC6\xB7:R") + series +
           " Series  \xB9\xA6\xC4\xDC: \xCE\xDE\xCF\xDF\xB4\xAB\xB8\xD0\xC6\xF7  "
           "\xB4\xAE\xBF\xDA" +
           n + "-UART TTL";
}
// "工作模式,RS485 串口" n and "工作模式,UART 串口" n
std::string Rs485Label(char n) {
    return std::string("\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,RS485 \xB4\xAE\xBF\xDA") + n;
}
// Expected for the RV and RW sensors, where the gateway's label says RS485.
std::string UartLabel(char n) {
    return std::string("\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,UART \xB4\xAE\xBF\xDA") + n;
}
// "产品:KT310-C  功能:温湿度上报", "NB-IOT无线协议"
const std::string kKt310C =
    "\xB2\xFA\xC6\xB7:KT310-C  \xB9\xA6\xC4\xDC:\xCE\xC2\xCA\xAA\xB6\xC8\xC9\xCF\xB1\xA8";
// Expected in the work-mode label of a KT310-C even though that label is hidden: text and
// visibility are checked separately.
const std::string kNbIot = "NB-IOT\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9";

// The model and class reply go into the fake device; the other fields are what connecting must
// make of them.
struct DetectionCase {
    // Becomes the end of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::uint8_t model;
    // In the cases below the first byte carries the class in its top bits and a port in its low
    // ones: 0x81 is class 4 (0x81 >> 5) on port 1. The second byte is the series. Class 2 is the
    // exception, as 0x41 ends on port 2 and not on 1.
    Bytes classReply;
    // Compared with the code of the detected device type, while the model is compared with the
    // product stored in the record.
    std::uint8_t type;
    // Counted from zero, unlike the digit in the texts: port 1 is shown as '2'.
    std::uint8_t port;
    std::string productText;
    std::string workModeLabel;
    bool workModeShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
// dumping the struct's bytes.
void PrintTo(const DetectionCase& test, std::ostream* out) {
    *out << test.name;
}

class DetectionTest : public FakeSessionFixture,
                      public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionTest, TypePortAndTextsFollowTheClassReply) {
    const DetectionCase& test = GetParam();
    device_.Put(kIdentity, {test.model, 23});
    device_.Put(kDeviceClass, test.classReply);
    // Any non-zero address will do here; with zero the connection would fail.
    device_.Put(kSlaveAddress, {1, 0});

    EXPECT_TRUE(ConnectDevice(session_));

    EXPECT_EQ(ProductCodeOf(state_.deviceType), test.type);
    EXPECT_EQ(state_.record.GetCOM_NO(), test.port);
    // The port list uses the same zero-based index as the record, and both have to move together.
    EXPECT_EQ(view_.Panel().ComboIndex(MainControl::PortList), test.port);
    EXPECT_EQ(view_.Panel().Text(MainControl::StatusText), GbkText(test.productText));
    EXPECT_EQ(view_.Page(kPageBasic).Text(BasicControl::WorkModeLabel),
              GbkText(test.workModeLabel));
    EXPECT_EQ(view_.Page(kPageBasic).ControlVisible(BasicControl::WorkModeList),
              test.workModeShown);
    EXPECT_EQ(view_.Page(kPageBasic).ControlVisible(BasicControl::WorkModeLabel),
              test.workModeShown);
    EXPECT_EQ(state_.record.GetProduct(), test.model);
    EXPECT_EQ(state_.record.GetFirmware(), 23);
    // Only the end of the log is compared, so the lines logged on the way to success do not matter
    // here.
    EXPECT_EQ(OperationLog().substr(OperationLog().size() - Status("连接设备成功").size()),
              Status("连接设备成功"));
}

INSTANTIATE_TEST_SUITE_P(
    Identification, DetectionTest,
    ::testing::Values(DetectionCase{"Kt310CFromClass2", 0xC3, Bytes{0x41, 0x00}, 0xC3, 2, kKt310C,
                                    kNbIot, false},
                      DetectionCase{"RvFromClass4Series1", 0x02, Bytes{0x81, 0x01}, 2, 1,
                                    SensorText('V', '2'), UartLabel('2'), false},
                      DetectionCase{"RwFromClass4Series0", 0x04, Bytes{0x80, 0x00}, 4, 0,
                                    SensorText('W', '1'), UartLabel('1'), true},
                      DetectionCase{"Class4UnknownSeriesKeepsTheModel", 0xC2, Bytes{0x80, 0x02},
                                    0xC2, 0, Kt320Text('1'), Rs485Label('1'), true},
                      DetectionCase{"GatewayOnItsSecondPort", 0xC2, Bytes{0x01, 0x00}, 0xC2, 1,
                                    Kt320Text('2'), Rs485Label('2'), true}),
    [](const auto& info) { return std::string(info.param.name); });

// An identification that misses a row it needs fails and says so; nothing is guessed and the
// previous device's slave address does not carry over, so no later write reaches the device
// (and none ever goes to address 0).
struct IncompleteCase {
    const char* name;
    // Runs after a complete set of rows was put and spoils one of them. A plain function pointer
    // is enough because the lambdas capture nothing.
    void (*prepare)(RegisterDevice& device);
    const char* message;
    // The one step the report must hold; a second entry fails the comparison as well.
    FailedStep failure;
};

void PrintTo(const IncompleteCase& test, std::ostream* out) {
    *out << test.name;
}

class IncompleteIdentificationTest : public FakeSessionFixture,
                                     public ::testing::WithParamInterface<IncompleteCase> {};

TEST_P(IncompleteIdentificationTest, FailsWithAMessageAndRefusesEveryWrite) {
    const IncompleteCase& test = GetParam();
    // What the previous device left: its type and its slave address on every port.
    for (std::uint8_t port = 0; port < DeviceConfig::kPortCount; ++port) {
        // The slave address is stored for the port selected at that moment, so the port has to be
        // set first.
        state_.record.SetCOM_NO(port);
        state_.record.SetModbus_Slave_Address(7);
    }
    // The loop leaves the last port selected. Going back to port 0 makes the later check that the
    // record is not on port 2 meaningful.
    SelectPort(state_.record, view_, 0);
    device_.Put(kIdentity, {0xC2, 30}); // a KT320: the model code's low bits name port 3
    // Names port 1, so a port guessed from the model code (0xC2 & 3 is 2) would be told apart from
    // the one the device reports.
    device_.Put(kDeviceClass, {0x01, 0x00});
    device_.Put(kSlaveAddress, {1, 0});
    // Has to come after the rows above, which alone would identify a gateway on its second port: a
    // later Put replaces the earlier contents.
    test.prepare(device_);

    EXPECT_FALSE(ConnectDevice(session_));

    EXPECT_TRUE(OperationLog().ends_with(Status(test.message))) << OperationLog();
    EXPECT_EQ(session_.report.steps, std::vector<FailedStep>{test.failure});
    EXPECT_NE(state_.record.GetCOM_NO(), 2) << "no port is guessed from the model code";
    // Identification has sent requests of its own, so the write attempts are measured against this
    // count and not against an empty line.
    const std::size_t identificationFrames = line_.Written().size();

    // Both ways of writing are tried, the whole configuration and a single page, since each must
    // refuse by itself.
    EXPECT_FALSE(WriteAll(session_));
    WritePage(session_, kWriteBasic);

    EXPECT_EQ(line_.Written().size(), identificationFrames) << "nothing is written";
    EXPECT_EQ(OperationLog().find(Status("OK")), std::string::npos);
    EXPECT_NE(OperationLog().find(Status("设备未识别（型号或设备地址未知），不能写入设备")),
              std::string::npos);
    // Address 0 is the Modbus broadcast, which every slave on the bus would carry out. The
    // identification frames are checked along with the rest.
    for (const std::string& frame : Sent()) {
        EXPECT_FALSE(frame.starts_with("00 ")) << frame;
    }
}

// Silence on the identity row counts as no device at all; a failure on either later row counts as
// a failed identification and names that row.
INSTANTIATE_TEST_SUITE_P(
    Identification, IncompleteIdentificationTest,
    ::testing::Values(IncompleteCase{"NoDevice",
                                     [](RegisterDevice& d) { d.Silence(kIdentity); },
                                     "没有找到设备",
                                     {.action = FailedAction::NoDevice,
                                      .row = BroadcastRow::Identification,
                                      .error = LinkError::NoReply}},
                      IncompleteCase{"SilentDeviceClass",
                                     [](RegisterDevice& d) { d.Silence(kDeviceClass); },
                                     "未能读取设备端口，识别设备失败",
                                     {.action = FailedAction::Identify,
                                      .row = BroadcastRow::DeviceClass,
                                      .error = LinkError::NoReply}},
                      IncompleteCase{"SilentSlaveAddress",
                                     [](RegisterDevice& d) { d.Silence(kSlaveAddress); },
                                     "未能读取设备地址，识别设备失败",
                                     {.action = FailedAction::Identify,
                                      .row = BroadcastRow::SlaveAddressFirst,
                                      .error = LinkError::NoReply}},
                      IncompleteCase{"BroadcastSlaveAddress",
                                     [](RegisterDevice& d) {
                                         // The row is answered this time, but with address 0. The
                                         // message is the same as for silence, and only the error
                                         // tells them apart: Invalid instead of NoReply.
                                         d.Put(kSlaveAddress, {0, 0});
                                     },
                                     "未能读取设备地址，识别设备失败",
                                     {.action = FailedAction::Identify,
                                      .row = BroadcastRow::SlaveAddressFirst,
                                      .error = LinkError::Invalid}}),
    [](const auto& info) { return std::string(info.param.name); });

class IdentificationTest : public FakeSessionFixture {
protected:
    // Address 0xFF, function 4, first register 0x0000, one register, followed by the CRC.
    const Bytes kIdentify = WithCrc({0xFF, 0x04, 0x00, 0x00, 0x00, 0x01});

    // A KT310-C with the given firmware on its sensor port; the Network page not on MQTT.
    void ConnectKt310C(std::uint8_t firmware) {
        view_.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, 0);
        view_.UpdatePageTabs(); // the start-up tab set
        // Drops the start-up update from the count, leaving only those the connection causes.
        view_.tabUpdates_ = 0;
        view_.deviceType_ = DeviceType::Kt310C;
        device_.Put(kIdentity, {0xC3, firmware});
        device_.Put(kDeviceClass, {0x42, 0x00});
        device_.Put(kSlaveAddress, {1, 0});
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_TRUE(ConnectDevice(session_));
    }
};

TEST_F(IdentificationTest, ASilentDeviceIsAskedThreeTimesThenReportedMissing) {
    // With a limit of zero even the first frame gets no answer.
    device_.FallSilentAfter(0);
    const std::vector<int> tabs = view_.tabs_.TabPages();

    EXPECT_FALSE(ConnectDevice(session_));

    EXPECT_EQ(state_.deviceType, DeviceType::None);
    EXPECT_EQ(line_.Written(), (std::vector<Bytes>{kIdentify, kIdentify, kIdentify}));
    // Three unanswered requests with a 300 ms pause between them (none after the last).
    const milliseconds unanswered = 3 * DeviceLink::kFirstByteBound;
    // The two bounds together fix the number of pauses: two add 600 ms to the three waits, and a
    // third would bring it to 900 ms, which the upper bound excludes.
    EXPECT_GE(line_.Elapsed(), unanswered + 2 * milliseconds(300));
    EXPECT_LT(line_.Elapsed(), unanswered + 3 * milliseconds(300));
    EXPECT_EQ(OperationLog(), Status("没有找到设备"));
    // Three attempts still make a single entry in the report.
    EXPECT_EQ(session_.report.steps, (std::vector<FailedStep>{{.action = FailedAction::NoDevice,
                                                               .row = BroadcastRow::Identification,
                                                               .error = LinkError::NoReply}}));
    EXPECT_EQ(view_.tabUpdates_, 0);
    EXPECT_EQ(view_.tabs_.TabPages(), tabs) << "the window stays as it was";
}

// The values of an earlier identification, 0xC1 and 7, must survive an unanswered one and not be
// overwritten with zeros.
TEST_F(IdentificationTest, ProductAndFirmwareComeOnlyFromAnAnsweredIdentification) {
    state_.record.SetProduct(0xC1);
    state_.record.SetFirmware(7);
    device_.Silence(kIdentity);

    EXPECT_FALSE(ConnectDevice(session_));

    EXPECT_EQ(state_.record.GetProduct(), 0xC1);
    EXPECT_EQ(state_.record.GetFirmware(), 7);
}

TEST_F(IdentificationTest, TheSlaveAddressAndWorkModeOfTheConnectedPortAreRead) {
    device_.Put(kIdentity, {0xC2, 30});
    device_.Put(kDeviceClass, {0x01, 0x00});
    device_.Put(BroadcastRegisterTable[BroadcastRow::SlaveAddressFirst], {7, 0});
    // The class reply names port 1, so the mode must come from the second work-mode row. The
    // unfilled first row would read as 0 and give the wrong mode away.
    device_.Put(BroadcastRegisterTable[BroadcastRow::WorkModeFirst + 1], {2, 0});

    ASSERT_TRUE(ConnectDevice(session_));

    // One request each for identity and class, then two for the connected port's address and mode;
    // the other ports are not asked.
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"FF 04 0000", "FF 03 FFC1", "FF 03 0004", "FF 03 0003"}));
    EXPECT_EQ(state_.record.GetModbus_Slave_Address(), 7);
    EXPECT_EQ(state_.record.GetWorkMode(), 2);
    EXPECT_EQ(view_.Page(kPageBasic).ComboIndex(BasicControl::WorkModeList), 2);
    EXPECT_FALSE(view_.HasTab(kPageKt310));
    EXPECT_FALSE(view_.HasTab(kPageKt310Threshold));
    EXPECT_EQ(view_.tabUpdates_, 1);
    EXPECT_EQ(progress_.steps_, (std::vector<std::string>{"1/2 识别设备", "2/2 读取设备端口"}));
}

TEST_F(IdentificationTest, Kt310CFirmware22HasNoThresholdTab) {
    ConnectKt310C(22);

    // Unlike a KT320, this model gets a single-register write (function 06) to FFFF between the
    // class and the remaining reads, and the last read goes to a different register.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"FF 04 0000", "FF 03 FFC1", "FF 06 FFFF",
                                                "FF 03 0004", "FF 03 8002"}));
    EXPECT_EQ(view_.tabs_.TabPages(), (std::vector<int>{kPageBasic, kPageNetwork, kPageKt310}));
    EXPECT_TRUE(view_.kt310Attached_);
    EXPECT_FALSE(view_.thresholdsAttached_);
    EXPECT_EQ(state_.record.GetCOM_NO(), PortIndex::SensorPort);
}

// Together with the test above this pins the limit: 22 is the last firmware tested without the
// tab, 23 the first with it.
TEST_F(IdentificationTest, Kt310CFirmware23HasTheThresholdTab) {
    ConnectKt310C(23);

    EXPECT_EQ(view_.tabs_.TabPages(),
              (std::vector<int>{kPageBasic, kPageNetwork, kPageKt310, kPageKt310Threshold}));
    EXPECT_TRUE(view_.thresholdsAttached_);
}

struct ReadingsCase {
    Bytes reading;
    const char* temperature;
    const char* humidity;
};

TEST_F(IdentificationTest, ReadingsOfAKt310BAreSignedTemperatureAndUnsignedHumidity) {
    device_.Put(kIdentity, {0xC1, 5});
    const RegisterEntry& readings = BroadcastRegisterTable[BroadcastRow::Readings];
    // Values are hundredths. 0x09C4 is 2500, shown as 25.00, and 0x1770 is 6000, shown as 60.00.
    // The same bits 0xFF38 are -200 as a signed temperature, hence -2.00, but 65336 as an unsigned
    // humidity, hence 653.36.
    for (const ReadingsCase& test : {ReadingsCase{{0x09, 0xC4, 0x17, 0x70}, "25.00", "60.00"},
                                     ReadingsCase{{0xFF, 0x38, 0xFF, 0x38}, "-2.00", "653.36"}}) {
        device_.Put(readings, test.reading);
        ASSERT_TRUE(ReadIdentification(session_));
        EXPECT_EQ(view_.Panel().Text(MainControl::TemperatureEdit), GbkText(test.temperature));
        EXPECT_EQ(view_.Panel().Text(MainControl::HumidityEdit), GbkText(test.humidity));
    }
    EXPECT_EQ(view_.Panel().Text(MainControl::ProductEdit), "KT310"_gbk);
    EXPECT_EQ(view_.Panel().Text(MainControl::FirmwareEdit), "05"_gbk);
}

TEST_F(IdentificationTest, IdentifiersAreShownUpToTheirFirstZeroByte) {
    device_.Put(kIdentity, {0xC2, 30});
    // The zero at index 4 ends the shown text at "8612", while the 'x' behind it must still reach
    // the record.
    const Bytes imei{'8', '6', '1', '2', 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    device_.Put(BroadcastRegisterTable[BroadcastRow::DeviceImei], imei);
    device_.Put(BroadcastRegisterTable[BroadcastRow::SignalStrength], {23, 1});
    device_.Silence(BroadcastRegisterTable[BroadcastRow::DeviceSerialNumber]);
    view_.Panel().SetText(MainControl::SerialNumberEdit, "kept"_gbk);

    // Succeeds although the serial number is silent: that row is not required, and its control
    // keeps the text it had.
    ASSERT_TRUE(ReadIdentification(session_));

    EXPECT_EQ(view_.Panel().Text(MainControl::ImeiEdit), "8612"_gbk);
    EXPECT_EQ(state_.record.GetDevice_IMEI()[5], 'x');
    EXPECT_EQ(view_.Panel().Text(MainControl::SerialNumberEdit), "kept"_gbk);
    EXPECT_EQ(view_.Panel().Text(MainControl::SignalEdit), "23"_gbk);
    EXPECT_EQ(state_.record.GetSignalStrength()[1], 1);
    EXPECT_EQ(view_.Panel().Text(MainControl::ProductEdit), "KT320"_gbk);
    EXPECT_EQ(Sent().back(), "FF 04 0035") << "no readings for a KT320";
}

TEST_F(IdentificationTest, MissingReadingsAreClearedByIdentificationButKeptByRefresh) {
    // No identification has run yet, so the record is given the model by hand.
    state_.record.SetProduct(0xC1);
    device_.Put(kIdentity, {0xC1, 5});
    device_.Silence(BroadcastRegisterTable[BroadcastRow::Readings]);
    view_.Panel().SetText(MainControl::TemperatureEdit, "20.00"_gbk);

    RefreshReadings(session_);
    EXPECT_EQ(view_.Panel().Text(MainControl::TemperatureEdit), "20.00"_gbk);
    // The silent readings row is asked just once here, without the repeats a missing device gets.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"FF 04 0035", "FF 04 1000"}));

    ASSERT_TRUE(ReadIdentification(session_));
    EXPECT_EQ(view_.Panel().Text(MainControl::TemperatureEdit), ""_gbk);
}

TEST_F(IdentificationTest, FindDeviceEndsInOkOrInItsMessageBox) {
    device_.Put(kIdentity, {0xC2, 30});
    FindDevice(session_);
    EXPECT_EQ(OperationLog(),
              Status("进入配置模式 ... ....") + Status("正在寻找设备 ... ....") + "\r\n\r\nOK\r\n");
    EXPECT_TRUE(view_.messages_.empty());
    EXPECT_FALSE(session_.report.Failed());

    // Silence wins over the contents put earlier, because the fake looks at its silent rows first.
    device_.Silence(kIdentity);
    FindDevice(session_);
    EXPECT_EQ(view_.messages_, (std::vector<std::string>{": 读取设备配置失败，请重新读取！'"}));
    // The same silence is reported as NoDevice when connecting. The first, successful search
    // leaves no entry behind.
    EXPECT_EQ(session_.report.steps, (std::vector<FailedStep>{{.action = FailedAction::Identify,
                                                               .row = BroadcastRow::Identification,
                                                               .error = LinkError::NoReply}}));
    EXPECT_EQ(state_.deviceType, DeviceType::Kt320) << "the device type is not touched";
}

TEST_F(IdentificationTest, ThePortListGoesBackWhenTheSensorPortIsChosenByHand) {
    // Starts on port 1 so that going back can be told from falling to port 0.
    SelectPort(state_.record, view_, 1);
    view_.Panel().SetComboIndex(MainControl::PortList, 2);
    OnPortListChosen(state_.record, view_);
    EXPECT_EQ(view_.Panel().ComboIndex(MainControl::PortList), 1);
    EXPECT_EQ(state_.record.GetCOM_NO(), 1);

    view_.Panel().SetComboIndex(MainControl::PortList, 0);
    OnPortListChosen(state_.record, view_);
    EXPECT_EQ(state_.record.GetCOM_NO(), 0);

    SelectPort(state_.record, view_, 3);
    EXPECT_EQ(state_.record.GetCOM_NO(), 0) << "no such port";
}

TEST_F(IdentificationTest, AWorkModeChangeOnTheSensorPortSelectsTheFirstPortInstead) {
    SelectPort(state_.record, view_, 2);
    view_.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, 3);

    // The first call only moves the selection to port 0 and drops the attempt, so no tabs are
    // updated. The list still shows mode 3, which the second call then stores.
    ApplyWorkModeChange(state_.record, view_);

    EXPECT_EQ(state_.record.GetCOM_NO(), 0);
    EXPECT_EQ(view_.Panel().ComboIndex(MainControl::PortList), 0);
    EXPECT_EQ(view_.tabUpdates_, 0);

    ApplyWorkModeChange(state_.record, view_);
    EXPECT_EQ(state_.record.GetWorkMode(), 3) << "port 0 takes the mode";
    EXPECT_EQ(view_.tabUpdates_, 1);
    ApplyWorkModeChange(state_.record, view_);
    EXPECT_EQ(view_.tabUpdates_, 1) << "list and record agree: nothing to do";
}

} // namespace
} // namespace kelsun::testing
