// Write all over a real pseudo-terminal against the device simulator.

#include "FakeDeviceView.h"
#include "SimulatorLine.h"
#include "WritablePages.h"

#include "config/DeviceConfig.h"
#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "protocol/RegisterRows.h"

#include <gtest/gtest.h>

namespace kelsun::testing {
namespace {

// Runs write-all from filled pages and a prepared record, then judges it by the registers the
// simulator holds, the frames it received and the end of the log. The two writing tests skip
// identification, so the fixture supplies what it would have found: a KT320 at slave address 1.
// Start has to come before a write or a look at a register, and the model in state_ has to match
// the simulated one.
class WriterOverLineTest : public SimulatorLine {
protected:
    WriterOverLineTest() {
        state_.record.SetModbus_Slave_Address(1);
        FillWritablePages(view_);
        // The record is read when the writer asks for a page, not here, so values a test sets
        // later still reach the write. The list pages give their entry 0.
        view_.preparePageWrite_ = [this](int page) {
            return RecordPageWrite(state_.record, page, 0);
        };
    }

    std::uint16_t Holding(std::uint16_t address) const {
        return simulator_->Register(RegisterSpace::Holding, address);
    }
    bool EndsInOk() const { return LogText().ends_with(" OK"); }

    NoProgress progress_;
    Operation operation_{Link(), log_, waiter_, progress_, {}};
    DeviceState state_{.deviceType = DeviceType::Kt320};
    FakeDeviceView view_;
    DeviceSession session_{operation_, state_, view_};
};

TEST_F(WriterOverLineTest, AKt320HoldsWhatThePagesShowAfterWriteAll) {
    Start();

    WriteAll(session_);

    EXPECT_TRUE(EndsInOk()) << LogText();
    // The ID 12345678 travels as packed decimal digits, four to a register: 0x1234, then 0x5678.
    EXPECT_EQ(Holding(0x0006), 0x1234);
    EXPECT_EQ(Holding(0x0007), 0x5678);
    EXPECT_EQ(Holding(0x1012), 502);
    // The registration content A1 B2 follows its length byte: 02 A1 fills this register, B2 and a
    // zero the next.
    EXPECT_EQ(Holding(0x1015), 0x02A1);
    EXPECT_EQ(Holding(0x1016), 0xB200);
    EXPECT_EQ(Holding(0x1003), 0x2102);
    EXPECT_EQ(Holding(0x1120), 120);
    // Text is packed two characters to a register, the first in the high byte.
    EXPECT_EQ(Holding(0x1122), ('c' << 8) | 'l');
    EXPECT_TRUE(simulator_->InConfigMode()) << "left, then entered again";
}

TEST_F(WriterOverLineTest, AKt310cWritesItsSensorPortFormatAndThresholds) {
    SimulatorOptions options;
    options.device.model = DeviceType::Kt310C;
    options.device.firmware = 23;
    Start(options);
    state_.deviceType = DeviceType::Kt310C;
    // Model and firmware are set by hand on both sides, because this test never identifies the
    // device.
    state_.record.SetFirmware(23);
    state_.record.SetCOM_NO(static_cast<std::uint8_t>(PortIndex::SensorPort));
    state_.record.SetModbus_Slave_Address(1);
    state_.record.SetCollectPeriod(300);
    const std::array<std::uint8_t, 2> limits{0x1E, 0x05};
    state_.record.SetTemperatureLimits(limits);

    WriteAll(session_);

    EXPECT_TRUE(EndsInOk()) << LogText();
    EXPECT_EQ(Holding(0x8080), 300);
    // The two limit bytes share one register, first byte high: 0x1E and 0x05 give 0x1E05.
    EXPECT_EQ(Holding(0x8501), 0x1E05);
}

// A device whose replies come late, connected after another device was read: identification
// fails, and what the other device left in the record addresses nothing.
TEST_F(WriterOverLineTest, ASlowDeviceAfterAnotherOneIsNeverWrittenTo) {
    SimulatorOptions options;
    options.shaping.latency = std::chrono::milliseconds(900);
    Start(options);

    EXPECT_FALSE(ConnectDevice(session_));
    // The session began with the same model and address that let the first test write; after the
    // failed connect they must no longer be enough.
    EXPECT_FALSE(WriteAll(session_));

    for (const std::vector<std::uint8_t>& frame : simulator_->ReceivedFrames()) {
        ASSERT_GE(frame.size(), 2U);
        EXPECT_NE(frame[0], 0) << "nothing goes to the broadcast address 0";
        // The unary plus turns the byte into an int, so a failure prints a number and not a
        // character.
        EXPECT_TRUE(frame[1] == 0x03 || frame[1] == 0x04) << "only reads: function " << +frame[1];
    }
    EXPECT_FALSE(EndsInOk());
}

} // namespace
} // namespace kelsun::testing
