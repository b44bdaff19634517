// The device operations through the main window's buttons against the simulated device: what a
// technician sees after opening the port, reading, editing, writing and resetting.
#include "GbkTestText.h"
#include "WindowOverSimulator.h"

#include "app/ConfigFileCommands.h"
#include "models/PageTable.h"
#include "protocol/RegisterTables.h"
#include "sim/DeviceSimulator.h"
#include "sim/RegisterMap.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

const std::uint16_t kSlaveAddressRegister = RegisterMap::SlaveAddressRegister(0);

class DeviceOperationsOverSimulatorTest : public test::WindowOverSimulator {
protected:
    QString StatusText() {
        // StatusText must name a label and the ids given to PanelText line edits; for another
        // widget type the cast gives null.
        return qobject_cast<QLabel*>(dialog->Control(MainControl::StatusText))->text();
    }
    QString PanelText(int id) { return qobject_cast<QLineEdit*>(dialog->Control(id))->text(); }
    PageAccess& Basic() { return dialog->Page(kPageBasic); }
    // Trimmed because the log can end in a line break after its last entry.
    bool LogEndsWith(const QString& text) { return LogText().trimmed().endsWith(text); }
};

TEST_F(DeviceOperationsOverSimulatorTest, OpeningThePortIdentifiesTheDevice) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);

    ASSERT_TRUE(dialog->PortOpen());
    EXPECT_EQ(dialog->IdentifiedType(), DeviceType::Kt320);
    EXPECT_EQ(StatusText(), QStringLiteral("产品:KT320  功能:无线协议网关  串口1-RS485通信"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("连接设备成功"))) << LogText().toStdString();
    // The information panel says which device it is without 发现设备.
    EXPECT_EQ(PanelText(MainControl::ProductEdit), QStringLiteral("KT320"));
    EXPECT_FALSE(PanelText(MainControl::FirmwareEdit).isEmpty());
    EXPECT_FALSE(PanelText(MainControl::ImeiEdit).isEmpty());
    EXPECT_FALSE(PanelText(MainControl::SignalEdit).isEmpty());
}

// A device that misses identification, or answers too slowly after another one was read, is
// never written to: nothing reaches the line, least of all a frame to the broadcast address 0.
TEST_F(DeviceOperationsOverSimulatorTest, WriteAllIsRefusedWithoutAnIdentifiedDevice) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    Click(MainControl::ReadConfigButton);
    ASSERT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    Click(MainControl::OpenPortButton); // closes

    const auto reopenAndWrite = [this] {
        Click(MainControl::OpenPortButton);
        ASSERT_TRUE(dialog->PortOpen());
        simulator->ClearReceivedFrames();
        Click(MainControl::WriteConfigButton);
        EXPECT_EQ(simulator->ReceivedFrameCount(), 0U);
        EXPECT_TRUE(LogEndsWith(QStringLiteral("设备未识别（型号或设备地址未知），不能写入设备")))
            << LogText().right(300).toStdString();
        Click(MainControl::OpenPortButton); // closes
    };
    simulator->SetShaping({.latency = std::chrono::milliseconds(900)});
    reopenAndWrite();
    simulator->SetShaping({});
    simulator->SetFault(InjectedFault::Silent);
    reopenAndWrite();
}

TEST_F(DeviceOperationsOverSimulatorTest, ReadEditWriteReachesTheDeviceAndResetBringsItBack) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());

    Click(MainControl::ReadConfigButton);
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(Basic().Text(BasicControl::SlaveAddressEdit), "1"_gbk);

    // The slave address moves to 7: the device answers there from then on.
    Basic().SetText(BasicControl::SlaveAddressEdit, "7"_gbk);
    Click(MainControl::WriteConfigButton);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('|').toStdString();
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(simulator->Register(RegisterSpace::Holding, kSlaveAddressRegister) >> 8, 7);

    Click(MainControl::FactoryResetButton);
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questionCaptions.front(), QStringLiteral("提醒！"));
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(simulator->Register(RegisterSpace::Holding, kSlaveAddressRegister) >> 8, 1);
    EXPECT_EQ(Basic().ComboIndex(BasicControl::WorkModeList), 0);
}

// The device acknowledges the client ID but keeps its own: with the read-back check on, the
// write all is no success.
TEST_F(DeviceOperationsOverSimulatorTest, WithTheReadBackCheckOkNeedsTheDeviceToHoldTheWrite) {
    std::string error;
    std::optional<SimulatorOptions> options = DemoSimulatorOptions("kt320", error);
    ASSERT_TRUE(options.has_value()) << error;
    options->device.ignoredRegister = PortRegisterTable[0][PortRow::ClientId].address;
    dialog.reset();
    simulator = DeviceSimulator::Start(*options, error);
    ASSERT_NE(simulator, nullptr) << error;
    LaunchOptions launch;
    launch.extraPorts = {simulator->PortPath()};
    dialog = std::make_unique<CKelsunDlg>(test::Services(prompt), launch);
    dialog->show();
    dialog->ConfigFiles().SetBackupBeforeWrite(false);
    dialog->ConfigFiles().SetVerifyAfterWrite(true);
    Click(MainControl::OpenPortButton);
    Click(MainControl::ReadConfigButton);

    dialog->Page(kPageMqtt).SetText(MqttControl::ClientIdEdit, "other-client"_gbk);
    const qsizetype before = LogText().size();
    Click(MainControl::WriteConfigButton);
    dialog->ConfigFiles().SetVerifyAfterWrite(false);

    const QString added = LogText().mid(before);
    EXPECT_TRUE(added.contains(QStringLiteral("校验不一致"))) << added.toStdString();
    EXPECT_FALSE(added.contains(
        QRegularExpression(QStringLiteral("◆ OK$"), QRegularExpression::MultilineOption)))
        << added.toStdString();
}

// A value typed on one page that the device cannot take refuses the whole write all before its
// first frame (no backup read either): the pages before it are not written, so the device stays
// as it was instead of half configured.
TEST_F(DeviceOperationsOverSimulatorTest, ABadValueOnAnyPageSendsNothingOfTheWriteAll) {
    ASSERT_NE(dialog, nullptr);
    dialog->ConfigFiles().SetBackupBeforeWrite(true);
    Click(MainControl::OpenPortButton);
    Click(MainControl::ReadConfigButton);
    ASSERT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    Basic().SetText(BasicControl::SlaveAddressEdit, "9"_gbk);
    dialog->Page(kPageNetwork).SetText(NetworkControl::IpEdit, "1.2.3"_gbk);
    simulator->ClearReceivedFrames();
    prompt.messages.clear();

    Click(MainControl::WriteConfigButton);
    dialog->ConfigFiles().SetBackupBeforeWrite(false);

    EXPECT_EQ(simulator->ReceivedFrameCount(), 0U);
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_TRUE(prompt.messages.front().contains(QStringLiteral("服务器IP地址")));
    EXPECT_TRUE(LogText().contains(QStringLiteral("网络参数：服务器IP地址")))
        << LogText().toStdString();
    EXPECT_FALSE(LogText().contains(QStringLiteral("设备原配置已备份")));
    EXPECT_FALSE(LogEndsWith(QStringLiteral("OK")));
}

TEST_F(DeviceOperationsOverSimulatorTest, WithThePortClosedNothingIsSent) {
    ASSERT_NE(dialog, nullptr);
    simulator->ClearReceivedFrames();

    Click(MainControl::ReadConfigButton);
    Click(MainControl::WriteConfigButton);
    Click(MainControl::FactoryResetButton);

    EXPECT_EQ(simulator->ReceivedFrameCount(), 0U);
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(LogText().count(QStringLiteral("串口尚未打开，请先打开串口！")), 3);
}

} // namespace
} // namespace kelsun
