// Maintenance commands over a real pseudo-terminal against the device simulator.

#include "SimulatorLine.h"

#include "device/DeviceMaintenance.h"
#include "device/Operation.h"

#include <gtest/gtest.h>

namespace kelsun::testing {
namespace {

using std::chrono::milliseconds;

class MaintenanceOverLineTest : public SimulatorLine {
protected:
    NoProgress progress_;
    // Members are built in declaration order, so progress_ has to stand above the operation that
    // takes it.
    Operation operation_{Link(), log_, waiter_, progress_, {}};
};

TEST_F(MaintenanceOverLineTest, ConfigModeIsRepeatedWhenTheFirstSwitchGoesUnanswered) {
    Start();
    simulator_->SetFault(InjectedFault::Silent, 1);

    EnterConfigMode(operation_);

    // The silenced frame still counts as received, so the unanswered switch and its one repeat
    // make 2.
    EXPECT_EQ(simulator_->ReceivedFrames().size(), 2U);
    EXPECT_TRUE(simulator_->InConfigMode());
}

TEST_F(MaintenanceOverLineTest, FactoryResetWaitsOutTheDevicesSilence) {
    SimulatorOptions options;
    options.device.resetSilence = milliseconds(700);
    Start(options);

    const MaintenanceResult result = FactoryReset(operation_);

    EXPECT_EQ(result.outcome, MaintenanceOutcome::DeviceBack);
    // The options name no model here; 0xC2 is the code that the read tests pair with Kt320.
    EXPECT_EQ(result.identity.product, 0xC2);
    EXPECT_NE(LogText().find("\r\n\r\nOK\r\n"), std::string::npos);
}

} // namespace
} // namespace kelsun::testing
