// Transactions over a real pseudo-terminal against the device simulator: the port, the
// receive thread, the reply hand-over and the link together, with the bytes paced at
// the line's baud rate as a device would send them.

#include "SimulatorLine.h"

#include "protocol/RegisterRows.h"

#include <chrono>

namespace kelsun {
namespace {

using std::chrono::milliseconds;

using DeviceLinkOverLineTest = testing::SimulatorLine;

const DeviceTarget kPort1{PortIndex::DevicePort1, 1};

TEST_F(DeviceLinkOverLineTest, ReadsAndWritesTheDevicePortRegisters) {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    Start(options);

    const std::uint8_t workMode[] = {3, 0};
    EXPECT_EQ(Link().WriteRegister(kPort1, PortRow::WorkMode, workMode).reply.size(), 8U);
    EXPECT_EQ(simulator_->Register(RegisterSpace::Holding, 0x1002), 0x0300);

    const LinkResult read = Link().ReadRegister(kPort1, PortRow::NetworkPort);
    EXPECT_EQ(read.reply.size(), 7U);
    EXPECT_EQ(read.data.size(), 2U);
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

    EXPECT_EQ(Link().ReadRegister(kPort1, PortRow::ClientId).reply.size(), 65U);
    // One receive line for the whole reply.
    const std::string log = LogText();
    EXPECT_EQ(log.find("收←◆", log.find("收←◆") + 1), std::string::npos) << log;
}

TEST_F(DeviceLinkOverLineTest, ADeviceThatAnswersInPiecesIsReadWholeWhateverThePause) {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    Start(options);
    for (const int pause : {30, 100, 250}) {
        simulator_->SetShaping({milliseconds(5), 2, milliseconds(pause)});
        log_.ClearLog();
        const LinkResult read = Link().ReadRegister(kPort1, PortRow::SerialParameters);
        EXPECT_TRUE(read.Ok()) << pause << LogText();
        EXPECT_EQ(read.reply.size(), 9U) << pause;
        const std::string log = LogText();
        EXPECT_EQ(log.find("收←◆", log.find("收←◆") + 1), std::string::npos) << log;
    }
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
        simulator_->SetFault(c.fault, 1);
        log_.ClearLog();
        EXPECT_FALSE(Link().ReadRegister(kPort1, PortRow::SerialParameters).Ok()) << c.said;
        EXPECT_NE(LogText().find(std::string(c.said)), std::string::npos) << LogText();
        // The line is usable again at once.
        EXPECT_EQ(Link().ReadRegister(kPort1, PortRow::SerialParameters).reply.size(), 9U)
            << c.said;
    }
}

} // namespace
} // namespace kelsun
