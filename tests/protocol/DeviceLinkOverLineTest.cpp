// Transactions over a real pseudo-terminal against the device simulator: the port, the
// receive thread, the reply hand-over and the link together, with the bytes paced at
// the line's baud rate as a device would send them.

#include "config/DeviceConfig.h"
#include "monitor/TrafficLog.h"
#include "protocol/BlockingWaiter.h"
#include "protocol/DeviceChannel.h"
#include "protocol/DeviceMaintenance.h"
#include "protocol/RegisterRows.h"
#include "serial/ComboBoxOptions.h"
#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelsun {
namespace {

using std::chrono::milliseconds;

// Joins a simulated device and a real DeviceChannel for one test. channel_ is built from log_,
// waiter_ and config_, so they must stay declared above it. simulator_ comes last and is destroyed
// first.
class DeviceLinkOverLineTest : public ::testing::Test {
protected:
    // Must run before Link() is used. The simulator starts first because the channel needs its
    // PortPath(), and config_ takes the simulator's slave address so that requests reach it.
    void Start(SimulatorOptions options = {}) {
        std::string error;
        simulator_ = DeviceSimulator::Start(options, error);
        ASSERT_NE(simulator_, nullptr) << error;
        config_.SetModbus_Slave_Address(options.device.slaveAddress);
        ComboBoxOptions port = DefaultPortSettings();
        port.sPort = simulator_->PortPath();
        ASSERT_TRUE(channel_.Open(port).Ok());
    }

    DeviceLink& Link() { return channel_.Link(); }
    std::string LogText() const { return log_.Text(); }

    TrafficLog log_{std::chrono::system_clock::now};
    BlockingWaiter waiter_;
    DeviceConfig config_;
    DeviceChannel channel_{log_, waiter_, config_};
    std::unique_ptr<DeviceSimulator> simulator_;
};

TEST_F(DeviceLinkOverLineTest, ReadsAndWritesTheDevicePortRegisters) {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    Start(options);

    const std::uint8_t workMode[] = {3, 0};
    // 8 is the length of a function 06 frame: address, function, register (2), value (2) and CRC
    // (2). The bytes {3, 0} go out high byte first, so the register holds 0x0300.
    EXPECT_EQ(Link().WriteRegister(PortRow::WorkMode, workMode), 8);
    EXPECT_EQ(simulator_->Register(RegisterSpace::Holding, 0x1002), 0x0300);

    // 7 is 5 bytes of framing plus one register; ReplyData() leaves the framing out and holds 2
    // bytes.
    EXPECT_EQ(Link().ReadRegister(PortIndex::DevicePort1, PortRow::NetworkPort), 7);
    EXPECT_EQ(Link().ReplyData().size(), 2U);
    EXPECT_EQ(simulator_->ReceivedFrames().back(),
              (std::vector<std::uint8_t>{0x01, 0x03, 0x10, 0x12, 0x00, 0x01, 0x20, 0xCF}));
}

TEST_F(DeviceLinkOverLineTest, ALongTextPacedAtNineThousandSixHundredBaudArrivesWhole) {
    // 60 data bytes + 5 take about 75 ms on the wire at 9600 baud; the device hands them
    // over in three pieces, the way a slow adapter does.
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    options.shaping = {milliseconds(5), 3, milliseconds(15)};
    Start(options);

    EXPECT_EQ(Link().ReadRegister(PortIndex::DevicePort1, PortRow::ClientId), 65);
    // One receive line for the whole reply.
    const std::string log = LogText();
    // The second search starts one byte past the first match, so it can find nothing but a further
    // receive line.
    EXPECT_EQ(log.find("收←◆", log.find("收←◆") + 1), std::string::npos) << log;
}

TEST_F(DeviceLinkOverLineTest, FaultyRepliesGiveNothing) {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    Start(options);
    const struct {
        InjectedFault fault;
        std::string_view said;
    } cases[] = {
        {InjectedFault::Silent, ""},
        {InjectedFault::Exception, "设备拒绝了请求，异常码 4"},
        {InjectedFault::BadCrc, "应答校验错误（CRC），已丢弃"},
        {InjectedFault::WrongAddress, "应答来自其他地址的设备，已丢弃"},
        {InjectedFault::Truncated, "应答不完整，已丢弃"},
    };
    for (const auto& c : cases) {
        // The fault covers one reply, which is why the second read below succeeds without
        // resetting it.
        simulator_->SetFault(c.fault, 1);
        // Clearing first keeps a message from an earlier case from satisfying this one.
        log_.ClearLog();
        EXPECT_EQ(Link().ReadRegister(PortIndex::DevicePort1, PortRow::SerialParameters), 0)
            << c.said;
        EXPECT_NE(LogText().find(std::string(c.said)), std::string::npos) << LogText();
        // The line is usable again at once.
        EXPECT_EQ(Link().ReadRegister(PortIndex::DevicePort1, PortRow::SerialParameters), 9)
            << c.said;
    }
}

TEST_F(DeviceLinkOverLineTest, ConfigModeIsRepeatedWhenTheFirstSwitchGoesUnanswered) {
    // The default options do not ask for configuration mode, unlike the tests above, so the switch
    // has to come from EnterConfigMode().
    Start();
    DeviceMaintenance maintenance(Link(), log_, waiter_, config_);
    simulator_->SetFault(InjectedFault::Silent, 1);

    maintenance.EnterConfigMode();

    // One unanswered frame and one repeat; a third would mean that the answer to the repeat was
    // missed.
    EXPECT_EQ(simulator_->ReceivedFrames().size(), 2U);
    EXPECT_TRUE(simulator_->InConfigMode());
}

TEST_F(DeviceLinkOverLineTest, FactoryResetWaitsOutTheDevicesSilence) {
    SimulatorOptions options;
    options.device.resetSilence = milliseconds(700);
    Start(options);
    DeviceMaintenance maintenance(Link(), log_, waiter_, config_);

    EXPECT_EQ(maintenance.FactoryReset([] { return true; }), MaintenanceOutcome::DeviceBack);
    EXPECT_NE(LogText().find("\r\n\r\nOK\r\n"), std::string::npos);
    // Neither the fixture nor this test sets the product in config_; the fixture sets just the
    // slave address.
    EXPECT_EQ(config_.GetProduct(), 0xC2);
}

} // namespace
} // namespace kelsun
