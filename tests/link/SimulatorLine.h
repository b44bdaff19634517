#pragma once

// A real pseudo-terminal with the device simulator on its far side, and everything between
// a caller and the wire: the POSIX port, the receive thread, the reply collector, the log
// and the link, waiting with a blocking waiter.

#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "serial/ComboBoxOptions.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace kelsun::testing {

class SimulatorLine : public ::testing::Test {
protected:
    void Start(SimulatorOptions options = {}) {
        std::string error;
        simulator_ = DeviceSimulator::Start(options, error);
        ASSERT_NE(simulator_, nullptr) << error;
        ComboBoxOptions port = DefaultPortSettings();
        port.sPort = simulator_->PortPath();
        ASSERT_TRUE(channel_.Open(port).Ok());
    }

    DeviceLink& Link() { return channel_.Link(); }
    std::string LogText() const { return log_.Text(); }

    TrafficLog log_{std::chrono::system_clock::now};
    BlockingWaiter waiter_;
    PosixSerialPort port_;
    DeviceChannel channel_{port_, log_, waiter_};
    std::unique_ptr<DeviceSimulator> simulator_;
};

} // namespace kelsun::testing
