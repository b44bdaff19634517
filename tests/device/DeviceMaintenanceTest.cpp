/*
 * Runs entering and leaving config mode, restart and factory reset against a scripted line, then
 * checks the frames written, the log text, the elapsed time and the outcome. Device() installs the
 * replies and has to be called before the operation that needs them; a test that skips it talks to
 * a silent device. Restart and reset go through two stages, an acknowledged write and then
 * repeated identification, and the tests stop the sequence at different points of that path.
 */
#include "FakeLine.h"
#include "FakeSessionFixture.h"

#include "device/DeviceMaintenance.h"
#include "device/Operation.h"
#include "link/DeviceLink.h"

#include <gtest/gtest.h>

namespace kelsun::testing {
namespace {

const std::string kStamp = "[08:00:00.000]";
// Shares its marker with a receive record. WithoutTraffic keeps it because the text after the
// marker does not start with an uppercase hex digit.
const std::string kStatus = "\r\n\r\n" + kStamp + "收←◆ ";

const Bytes kConfigModeOn{0xFF, 0x06, 0xFF, 0xFF, 0x01, 0x01, 0x5C, 0x60};
const Bytes kIdentify{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14};
// The two data bytes come back as the identity: 0xC2 is the product, 0x11 the firmware.
const Bytes kIdentity = WithCrc({0xFF, 0x04, 0x02, 0xC2, 0x11});

class DeviceMaintenanceTest : public ::testing::Test {
protected:
    DeviceMaintenanceTest()
        : link_(line_.Port(), line_.Collector(), line_.Log(), line_.WaiterForLine()),
          operation_{link_, line_.Log(), line_.WaiterForLine(), progress_, stop_.get_token()} {}

    // The device echoes writes and answers identification from the `answerFrom`-th
    // identification request on (counting from 1); 0: never.
    void Device(int answerFrom) {
        line_.SetResponder([this, answerFrom](const Bytes& frame) -> std::vector<Chunk> {
            if (frame == kIdentify) {
                // The counter goes up before either comparison, so unanswered requests count too.
                // With answerFrom 2, the first request gives 1 >= 2 and silence, the second 2 >= 2
                // and the identity.
                return ++identifications_ >= answerFrom && answerFrom > 0
                           ? std::vector<Chunk>{{milliseconds(5), kIdentity}}
                           : std::vector<Chunk>{};
            }
            // An echo of the written frame is what acknowledges it.
            return {{milliseconds(5), frame}};
        });
    }

    int CountWritten(const Bytes& frame) const {
        return static_cast<int>(std::count(line_.Written().begin(), line_.Written().end(), frame));
    }

    // Declaration order is construction order: operation_ takes references or tokens from the
    // members above it, so it has to stay below them.
    FakeLine line_;
    DeviceLink link_;
    RecordedProgress progress_;
    std::stop_source stop_;
    Operation operation_;
    int identifications_ = 0;
};

TEST_F(DeviceMaintenanceTest, ConfigModeIsRepeatedOnceForASilentDevice) {
    EnterConfigMode(operation_);

    EXPECT_EQ(line_.Written(), (std::vector<Bytes>{kConfigModeOn, kConfigModeOn}));
    // Both attempts run through the full first-byte wait and the settle time; the 20 ms is added
    // once, not per attempt.
    EXPECT_EQ(line_.Elapsed(),
              2 * (DeviceLink::kFirstByteBound + DeviceLink::kWriteSettle) + milliseconds(20));
    EXPECT_EQ(WithoutTraffic(line_.Log().Text()), kStatus + "进入配置模式 ... ....");
}

TEST_F(DeviceMaintenanceTest, ConfigModeIsSentOnceWhenTheDeviceAnswers) {
    Device(0);
    EnterConfigMode(operation_);
    LeaveConfigMode(operation_);

    EXPECT_EQ(
        line_.Written(),
        (std::vector<Bytes>{kConfigModeOn, {0xFF, 0x06, 0xFF, 0xFF, 0x01, 0x00, 0x9D, 0xA0}}));
}

TEST_F(DeviceMaintenanceTest, FactoryResetWaitsForTheDeviceToComeBack) {
    // One unanswered identification forces a second round, which accounts for two progress reports
    // and two "... ..." lines in the log.
    Device(2);

    const MaintenanceResult result = FactoryReset(operation_);

    EXPECT_EQ(result.outcome, MaintenanceOutcome::DeviceBack);
    EXPECT_EQ(line_.Written().front(), (Bytes{0xFF, 0x06, 0x00, 0x01, 0x00, 0x00, 0xCD, 0xD4}));
    EXPECT_EQ(CountWritten(kIdentify), 2);
    EXPECT_EQ(WithoutTraffic(line_.Log().Text()), "\r\n" + kStatus + "正在恢复出厂设置 ... ...." +
                                                      "\r\n" + "\r\n... ..." + "\r\n... ..." +
                                                      "\r\n\r\nOK\r\n");
    EXPECT_EQ(result.identity.product, 0xC2);
    EXPECT_EQ(result.identity.firmware, 0x11);
    EXPECT_EQ(progress_.steps_, (std::vector<std::string>{"1/5 等待设备响应", "2/5 等待设备响应"}));
}

TEST_F(DeviceMaintenanceTest, AStopWhileWaitingForTheDeviceEndsTheWaitAtOnce) {
    Device(0);
    // The stop falls after the first identification and before the second, so an elapsed time of
    // exactly 1200 ms shows that the wait was cut short.
    line_.RequestStopAt(milliseconds(1200), stop_);

    EXPECT_EQ(Restart(operation_).outcome, MaintenanceOutcome::Cancelled);

    EXPECT_EQ(line_.Elapsed(), milliseconds(1200));
    EXPECT_EQ(CountWritten(kIdentify), 1) << "no identification after the stop";
}

TEST_F(DeviceMaintenanceTest, RestartOfADeviceThatDoesNotComeBackEndsInNok) {
    Device(0);
    EXPECT_EQ(Restart(operation_).outcome, MaintenanceOutcome::DeviceSilent);

    EXPECT_EQ(CountWritten(kIdentify), kWaitForDeviceAttempts);
    // One "... ..." line per attempt, five in all, then NOK.
    EXPECT_EQ(WithoutTraffic(line_.Log().Text()), kStatus + "正在重启 ... ...." + "\r\n" +
                                                      "\r\n... ...\r\n... ...\r\n... ..." +
                                                      "\r\n... ...\r\n... ..." + "\r\n\r\nNOK\r\n");
}

// A device that refused or ignored the command is not restarting: no success, and no wait for
// it, even though it answers identification.
TEST_F(DeviceMaintenanceTest, ACommandNotAcknowledgedIsNoSuccess) {
    struct Case {
        const char* name;
        std::vector<Chunk> commandReply;
        LinkError error;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"ignored", {}, LinkError::NoReply, "写入失败：第0行 无应答"},
        {"refused",
         {{milliseconds(5), WithCrc({0xFF, 0x86, 0x04})}},
         LinkError::Exception,
         "写入失败：第0行 设备拒绝了请求 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh line per case keeps the frame count and the log from carrying over.
        FakeLine line;
        DeviceLink link(line.Port(), line.Collector(), line.Log(), line.WaiterForLine());
        Operation operation{link, line.Log(), line.WaiterForLine(), progress_, stop_.get_token()};
        line.SetResponder([&c](const Bytes& frame) -> std::vector<Chunk> {
            if (frame == kIdentify) {
                // Identification would succeed here, so an operation that waited despite the
                // failed command would show up as an extra frame.
                return {{milliseconds(5), kIdentity}};
            }
            return c.commandReply;
        });

        for (const bool reset : {false, true}) {
            const MaintenanceResult result = reset ? FactoryReset(operation) : Restart(operation);
            EXPECT_EQ(result.outcome, MaintenanceOutcome::NotAcknowledged);
            EXPECT_EQ(result.command.error, c.error);
        }

        EXPECT_EQ(line.Written().size(), 2U) << "the two commands, no identification";
        const std::string log = WithoutTraffic(line.Log().Text());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("\r\n\r\nNOK\r\n"), std::string::npos) << log;
        // The NOK ending cannot match this search, since its N stands between the line breaks and
        // "OK".
        EXPECT_EQ(log.find("\r\n\r\nOK\r\n"), std::string::npos) << log;
    }
}

} // namespace
} // namespace kelsun::testing
