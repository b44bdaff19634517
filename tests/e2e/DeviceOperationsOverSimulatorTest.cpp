// The device operations through the main window's buttons against the simulated device: what a
// technician sees after opening the port, reading, editing, writing and resetting.
#include "WindowOverSimulator.h"

#include "models/PageTable.h"
#include "sim/RegisterMap.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

constexpr int kOpenButton = 1012;
constexpr int kFactoryResetButton = 1016;
constexpr int kReadAllButton = 1140;
constexpr int kWriteAllButton = 1141;
const std::uint16_t kSlaveAddressRegister = RegisterMap::SlaveAddressRegister(0);

class DeviceOperationsOverSimulatorTest : public test::WindowOverSimulator {
protected:
    QString StatusText() {
        return qobject_cast<QLabel*>(dialog->Control(MainControl::StatusText))->text();
    }
    PageAccess& Basic() { return dialog->Page(kPageBasic); }
    bool LogEndsWith(const QString& text) { return LogText().trimmed().endsWith(text); }
};

TEST_F(DeviceOperationsOverSimulatorTest, OpeningThePortIdentifiesTheDevice) {
    ASSERT_NE(dialog, nullptr);
    Click(kOpenButton);

    ASSERT_TRUE(dialog->PortOpen());
    EXPECT_EQ(dialog->IdentifiedType(), DeviceType::Kt320);
    EXPECT_EQ(StatusText(), QStringLiteral("产品:KT320  功能:无线协议网关  串口1-RS485通信"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("连接设备成功"))) << LogText().toStdString();
}

TEST_F(DeviceOperationsOverSimulatorTest, ReadEditWriteReachesTheDeviceAndResetBringsItBack) {
    ASSERT_NE(dialog, nullptr);
    Click(kOpenButton);
    ASSERT_TRUE(dialog->PortOpen());

    Click(kReadAllButton);
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(Basic().Text(BasicControl::SlaveAddressEdit), "1");

    // The slave address moves to 7: the device answers there from then on.
    Basic().SetText(BasicControl::SlaveAddressEdit, "7");
    Click(kWriteAllButton);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('|').toStdString();
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(simulator->Register(RegisterSpace::Holding, kSlaveAddressRegister) >> 8, 7);

    Click(kFactoryResetButton);
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questionCaptions.front(), QStringLiteral("提醒！"));
    EXPECT_TRUE(LogEndsWith(QStringLiteral("OK"))) << LogText().toStdString();
    EXPECT_EQ(simulator->Register(RegisterSpace::Holding, kSlaveAddressRegister) >> 8, 1);
    EXPECT_EQ(Basic().ComboIndex(BasicControl::WorkModeList), 0);
}

TEST_F(DeviceOperationsOverSimulatorTest, WithThePortClosedNothingIsSent) {
    ASSERT_NE(dialog, nullptr);
    simulator->ClearReceivedFrames();

    Click(kReadAllButton);
    Click(kWriteAllButton);
    Click(kFactoryResetButton);

    EXPECT_EQ(simulator->ReceivedFrameCount(), 0U);
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(LogText().count(QStringLiteral("串口尚未打开，请先打开串口！")), 3);
}

} // namespace
} // namespace kelsun
