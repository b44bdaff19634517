/*
 * Hands request frames to a simulated device and checks its replies, its registers and its
 * silence. The fixtures build a device from settings and give each request a time counted from one
 * start, so restarts and resets take no real time. The device keeps its state between requests, so
 * the order of the calls in a test matters: a mode switch, a new slave address or a restart
 * changes how the next frame is answered. Parameterised tests repeat identification, mode rules
 * and factory reset for several models.
 */
#include "sim/SimulatedDevice.h"

#include "SimFrames.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/FactoryDefaults.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

using namespace std::chrono_literals;
using sim_test::Bytes;
using sim_test::Frame;
using sim_test::ReadRequest;
using sim_test::WriteMultiple;
using sim_test::WriteSingle;

// Modbus function codes, used as the function of a read request; they also choose the register
// space that is read.
constexpr std::uint8_t Holding = 3;
constexpr std::uint8_t Input = 4;

// The identification request of the utility, byte for byte.
const Bytes Identification{0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x24, 0x14};

// Holds one device and the start of its time. Derived fixtures choose the model or mode by passing
// other settings to the constructor.
class DeviceFixture : public ::testing::Test {
protected:
    explicit DeviceFixture(DeviceSettings settings = {}) : device_(settings) {}

    // No reply comes back as nullopt, which is not the same as an exception reply. Times are given
    // by the caller and do not advance by themselves.
    std::optional<Bytes> Send(const Bytes& frame, std::chrono::milliseconds at = 0ms) {
        return device_.Handle(frame, start_ + at);
    }
    // The reply's register data (after address, function and byte count); empty for none.
    Bytes Data(const Bytes& frame, std::chrono::milliseconds at = 0ms) {
        const std::optional<Bytes> reply = Send(frame, at);
        // An exception reply has exactly 5 bytes: address, function, code and CRC. It passes this
        // check, but the range below is then empty, so a refused read gives no data either.
        if (!reply || reply->size() < 5) {
            return {};
        }
        return Bytes(reply->begin() + 3, reply->end() - 2);
    }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper, not
    // the test that called it.
    void EnterConfigMode() { ASSERT_TRUE(Send(sim_test::EnterConfigMode()).has_value()); }

    SimulatedDevice device_;
    SimulatedDevice::TimePoint start_ = std::chrono::steady_clock::now();
};

class SimulatedDeviceTest : public DeviceFixture {};

TEST_F(SimulatedDeviceTest, AnswersTheIdentificationRequestByteForByte) {
    const std::optional<Bytes> reply = Send(Identification);
    ASSERT_TRUE(reply.has_value());
    // The two data bytes are the product code and the firmware version, here 30.
    EXPECT_EQ(sim_test::Hex(*reply), sim_test::Hex(Frame({0xFF, 0x04, 0x02, 0xC2, 30})));
}

TEST_F(SimulatedDeviceTest, ReportsItsIdentityTexts) {
    const Bytes imei = Data(ReadRequest(0xFF, Input, 0x0001, 8));
    // Eight registers give 16 bytes: 15 digits and a closing zero byte. The size is asserted first
    // because the iterators and the index below rely on it.
    ASSERT_EQ(imei.size(), 16U);
    EXPECT_EQ(std::string(imei.begin(), imei.begin() + 15), SimulatedImei);
    EXPECT_EQ(imei[15], 0);
    // A one-byte value sits in the high byte of its register with a zero low byte. Work modes and
    // slave addresses follow the same pattern, so slave address 5 is written as 0x0500.
    EXPECT_EQ(Data(ReadRequest(0xFF, Input, 0x0035, 1)), (Bytes{SimulatedSignalLevel, 0}));
    EXPECT_EQ(Data(ReadRequest(0xFF, Input, 0x002B, 10)).size(), 20U);
}

// The device type the utility derives from the product code and the class register.
std::uint8_t DetectedType(std::uint8_t productCode, std::uint8_t classHigh, std::uint8_t classLow) {
    // The top three bits of the high byte choose the class: 0x42 >> 5 is 2, which gives 0xC3.
    // Class 4 is split further by the lowest two bits of the low byte. For other values the
    // product code stands.
    switch (classHigh >> 5) {
    case 0:
        return productCode;
    case 2:
        return 0xC3;
    case 4:
        return (classLow & 3) == 0 ? 4 : (classLow & 3) == 1 ? 2 : productCode;
    default:
        return productCode;
    }
}

// One model with its settings and the answers expected from it. An empty firmware leaves the
// choice to the device, port counts from 0, and readings tells whether input registers from 0x1000
// are served.
struct ModelCase {
    const char* name;
    DeviceType model;
    std::optional<std::uint8_t> firmware;
    std::uint8_t productCode;
    std::uint8_t reportedFirmware;
    std::uint8_t deviceType;
    std::size_t port;
    bool readings;
};

class ModelIdentificationTest : public ::testing::TestWithParam<ModelCase> {};

// Follows the path of a client: the identification reply gives the product code, the class
// register refines it to a type and names the port, and a read of the input registers shows
// whether the model has readings.
TEST_P(ModelIdentificationTest, IsIdentifiedAsItsModelThroughItsPort) {
    const ModelCase& c = GetParam();
    DeviceSettings settings;
    settings.model = c.model;
    settings.firmware = c.firmware;
    SimulatedDevice device(settings);
    const auto now = std::chrono::steady_clock::now();

    const std::optional<Bytes> identity = device.Handle(Identification, now);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ((*identity)[3], c.productCode);
    EXPECT_EQ((*identity)[4], c.reportedFirmware);

    // The class register is served outside configuration mode, as right after the port opens.
    const std::optional<Bytes> cls = device.Handle(ReadRequest(0xFF, Holding, 0xFFC1, 4), now);
    ASSERT_TRUE(cls.has_value());
    // Four registers are 8 bytes; address, function, byte count and the two CRC bytes make 13.
    ASSERT_EQ(cls->size(), 13U);
    EXPECT_EQ(DetectedType((*identity)[3], (*cls)[3], (*cls)[4]), c.deviceType);
    // The lowest two bits of the class high byte carry the port, apart from the class in the top
    // bits.
    EXPECT_EQ((*cls)[3] & 3U, c.port);

    const std::optional<Bytes> readings = device.Handle(ReadRequest(0xFF, Input, 0x1000, 2), now);
    ASSERT_TRUE(readings.has_value());
    if (c.readings) {
        // The two registers hold 2500 and 6000. A model without readings answers with exception 2
        // instead.
        EXPECT_EQ(sim_test::Hex(*readings),
                  sim_test::Hex(Frame({0xFF, 0x04, 0x04, 0x09, 0xC4, 0x17, 0x70})));
    } else {
        EXPECT_EQ(sim_test::Hex(*readings), sim_test::Hex(Frame({0xFF, 0x84, 0x02})));
    }
}

// What identification reads before it enters configuration mode (every type but the KT310-C):
// the slave address (broadcast row 5) and the work mode of the port (row 2 + port); then a
// configuration row at the slave address. All answered by default, none in strict mode.
TEST_P(ModelIdentificationTest, AnswersConfigurationWithoutConfigurationModeUnlessStrict) {
    const ModelCase& c = GetParam();
    const auto now = std::chrono::steady_clock::now();
    // The addresses come from the register tables by port, so the same list of requests fits each
    // model.
    const std::uint16_t workMode =
        BroadcastRegisterTable[BroadcastRow::WorkModeFirst + c.port].address;
    const std::uint16_t serialParameters =
        PortRegisterTable[c.port][PortRow::SerialParameters].address;
    const Bytes requests[] = {
        ReadRequest(0xFF, Holding, 0x0004, 1), ReadRequest(0xFF, Holding, workMode, 1),
        ReadRequest(1, Holding, serialParameters, 2), WriteSingle(1, serialParameters, 0x0200)};
    for (const bool strict : {false, true}) {
        DeviceSettings settings;
        settings.model = c.model;
        settings.firmware = c.firmware;
        settings.strictConfigMode = strict;
        // A new device for each mode, so that nothing written in the first pass reaches the strict
        // one.
        SimulatedDevice device(settings);
        ASSERT_FALSE(device.InConfigMode());
        // These two are answered in strict mode as well; without them a client could not find out
        // what it is talking to.
        EXPECT_TRUE(device.Handle(Identification, now).has_value()) << strict;
        EXPECT_TRUE(device.Handle(ReadRequest(0xFF, Holding, 0xFFC1, 4), now).has_value());
        for (const Bytes& request : requests) {
            const std::optional<Bytes> reply = device.Handle(request, now);
            if (strict) {
                EXPECT_EQ(reply, std::nullopt) << sim_test::Hex(request);
            } else {
                ASSERT_TRUE(reply.has_value()) << sim_test::Hex(request);
                // An exception reply sets the top bit of the function code, so 0x03 comes back as
                // 0x83.
                EXPECT_EQ((*reply)[1] & 0x80, 0) << sim_test::Hex(*reply); // no exception
            }
        }
        if (!strict) {
            // Slave address 1, held in the high byte, which is why the requests to address 1 were
            // answered.
            EXPECT_EQ(device.Register(RegisterSpace::Holding, 0x0004), 0x0100);
            continue;
        }
        // Strict: the same requests are served once configuration mode is on.
        ASSERT_TRUE(device.Handle(sim_test::EnterConfigMode(), now).has_value());
        for (const Bytes& request : requests) {
            EXPECT_TRUE(device.Handle(request, now).has_value()) << sim_test::Hex(request);
        }
    }
}

// A factory reset brings back every holding register the device started with.
TEST_P(ModelIdentificationTest, FactoryResetRestoresTheFactoryContents) {
    const ModelCase& c = GetParam();
    DeviceSettings settings;
    settings.model = c.model;
    settings.firmware = c.firmware;
    // Kept short and explicit, because the checks below probe both sides of its end.
    settings.resetSilence = 100ms;
    SimulatedDevice device(settings);
    // Reads all 65536 addresses directly, without frames, so neither silence nor a refused read
    // can hide a change. The counter is wider than an address: a 16-bit one would wrap to 0 and
    // the loop would not end.
    const auto snapshot = [&device] {
        std::vector<std::uint16_t> values(0x10000);
        for (std::size_t address = 0; address < values.size(); ++address) {
            values[address] =
                device.Register(RegisterSpace::Holding, static_cast<std::uint16_t>(address));
        }
        return values;
    };
    // Taken before the first write, as this is what the reset has to bring back.
    const std::vector<std::uint16_t> factory = snapshot();
    const auto now = std::chrono::steady_clock::now();
    const auto& rows = PortRegisterTable[c.port];
    // The order matters: the last write moves the device to slave address 7, after which the
    // writes to address 1 would get no answer.
    const Bytes writes[] = {
        sim_test::EnterConfigMode(),
        WriteMultiple(1, rows[PortRow::ClientId].address, Bytes{'n', 'e', 'w', 0}),
        // a poll command, or a KT310-C attribute name
        WriteMultiple(1, rows[13].address, Bytes(2U * rows[13].count, 0x5A)),
        WriteSingle(1, rows[PortRow::WorkMode].address, 0x0000),
        WriteSingle(1, rows[PortRow::NetworkPort].address, 502),
        WriteMultiple(0xFF, 0x0006, Bytes{0x87, 0x65, 0x43, 0x21}),
        WriteSingle(0xFF, 0x0004, 0x0700),
    };
    for (const Bytes& write : writes) {
        const std::optional<Bytes> reply = device.Handle(write, now);
        ASSERT_TRUE(reply.has_value()) << sim_test::Hex(write);
        // A refused write would change nothing and leave the reset with less to restore.
        ASSERT_EQ((*reply)[1] & 0x80, 0) << sim_test::Hex(*reply);
    }
    // Shows that the writes had an effect; otherwise the comparison after the reset would hold
    // even if the reset did nothing.
    ASSERT_NE(snapshot(), factory);

    // Sent to 0xFF, since the device no longer answers at address 1.
    ASSERT_TRUE(device.Handle(WriteSingle(0xFF, 0x0001, 0x0000), now).has_value());
    EXPECT_FALSE(device.Handle(Identification, now + 99ms).has_value());
    // The silence covers the time before its end, not the end itself: 99 ms is still silent, 100
    // ms is answered.
    EXPECT_TRUE(device.Handle(Identification, now + 100ms).has_value());
    EXPECT_TRUE(snapshot() == factory); // not EXPECT_EQ: 64 Ki values would flood the output
    EXPECT_EQ(device.SlaveAddress(), 1);
}

// The KT310-C appears twice, with firmware 23 by default and 22 when the old one is asked for, and
// is the only model here on port 2. The names become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelIdentificationTest,
    ::testing::Values(
        ModelCase{"kt320", DeviceType::Kt320, std::nullopt, 0xC2, 30, 0xC2, 0, false},
        ModelCase{"kt310b", DeviceType::Kt310B, std::nullopt, 0xC1, 30, 0xC1, 0, true},
        ModelCase{"kt310c_new", DeviceType::Kt310C, std::nullopt, 0xC3, 23, 0xC3, 2, true},
        ModelCase{"kt310c_old", DeviceType::Kt310C, Kt310cOldFirmware, 0xC3, 22, 0xC3, 2, true},
        ModelCase{"rv", DeviceType::Rv, std::nullopt, 0x02, 10, 2, 0, true},
        ModelCase{"rw", DeviceType::Rw, std::nullopt, 0x04, 10, 4, 0, true}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST_F(SimulatedDeviceTest, AnswersConfigurationInAnyModeByDefault) {
    EXPECT_FALSE(device_.InConfigMode());
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1000, 2)), (Bytes{2, 0, 0, 0}));
    // The mode register reads 0x0100 while configuration mode is off and 0x0101 while it is on;
    // the same values switch it.
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0xFFFF, 1)), (Bytes{0x01, 0x00}));
    ASSERT_TRUE(Send(WriteSingle(1, 0x1012, 502)).has_value());
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1012, 1)), (Bytes{0x01, 0xF6}));
    // The mode switch still works and reads back.
    EnterConfigMode();
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0xFFFF, 1)), (Bytes{0x01, 0x01}));
}

class StrictConfigModeTest : public DeviceFixture {
protected:
    // Static, because it runs to supply the argument of the base constructor, before the fixture
    // exists.
    static DeviceSettings Settings() {
        DeviceSettings settings;
        settings.strictConfigMode = true;
        return settings;
    }
    StrictConfigModeTest() : DeviceFixture(Settings()) {}
};

TEST_F(StrictConfigModeTest, ServesConfigurationOnlyInConfigurationMode) {
    const Bytes serialParameters = ReadRequest(1, Holding, 0x1000, 2);
    // Outside configuration mode a strict device says nothing at all, rather than sending an
    // exception.
    EXPECT_EQ(Send(serialParameters), std::nullopt);
    EXPECT_EQ(Send(ReadRequest(0xFF, Holding, 0x0004, 1)), std::nullopt);
    EXPECT_EQ(Send(WriteSingle(1, 0x1012, 502)), std::nullopt);

    // The switch has to be obeyed outside configuration mode, or the mode could never be entered.
    const std::optional<Bytes> enter = Send(sim_test::EnterConfigMode());
    ASSERT_TRUE(enter.has_value());
    EXPECT_EQ(sim_test::Hex(*enter), "FF06FFFF01015C60"); // the switch is echoed
    EXPECT_TRUE(device_.InConfigMode());
    EXPECT_EQ(Data(serialParameters), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0xFFFF, 1)), (Bytes{0x01, 0x01}));

    // Leaving is acknowledged too; the silence starts with the next configuration request.
    ASSERT_TRUE(Send(WriteSingle(0xFF, 0xFFFF, 0x0100)).has_value());
    EXPECT_FALSE(device_.InConfigMode());
    EXPECT_EQ(Send(serialParameters), std::nullopt);
}

TEST_F(StrictConfigModeTest, StartsInConfigurationModeWhenAsked) {
    DeviceSettings settings = Settings();
    settings.startInConfigMode = true;
    // A separate device, since the one in the fixture was built without this setting.
    SimulatedDevice device(settings);
    EXPECT_TRUE(device.Handle(ReadRequest(1, Holding, 0x1000, 2), start_).has_value());
}

TEST_F(SimulatedDeviceTest, StoresWhatIsWrittenAtItsSlaveAddressAndTheBroadcastAddress) {
    EnterConfigMode();
    // Eight bytes fill four registers, with zeros after the text.
    const Bytes clientId{'k', 'e', 'l', 's', 'u', 'n', 0, 0};
    const std::optional<Bytes> written = Send(WriteMultiple(1, 0x1122, clientId));
    ASSERT_TRUE(written.has_value());
    // The reply to a multiple write repeats only the first address and the register count, not the
    // data.
    EXPECT_EQ(sim_test::Hex(*written), sim_test::Hex(Frame({0x01, 0x10, 0x11, 0x22, 0x00, 0x04})));

    const std::optional<Bytes> read = Send(ReadRequest(0xFF, Holding, 0x1122, 4));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)[0], 0xFF); // answered with the address it was called by
    EXPECT_EQ(Bytes(read->begin() + 3, read->end() - 2), clientId);

    // The example write of the utility: slave 1, port 1 row 1 (work mode 2).
    const Bytes workMode{0x01, 0x06, 0x10, 0x02, 0x02, 0x00, 0x2D, 0xAA};
    // A single write is answered with an exact copy of the request.
    EXPECT_EQ(Send(workMode), workMode);
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1002, 1)), (Bytes{2, 0}));
}

TEST_F(SimulatedDeviceTest, WorkModeWrittenThroughThePortRowIsReadThroughTheBroadcastRow) {
    EnterConfigMode();
    // Each port's work mode can be reached at two addresses, which must agree: 0x2002 belongs to
    // the second port and shows up at 0x0003, while the first port is read at 0x0002.
    ASSERT_TRUE(Send(WriteSingle(1, 0x2002, 0x0300)).has_value());
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x0003, 1)), (Bytes{3, 0}));
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x0002, 1)), (Bytes{2, 0})); // port 1 keeps its own
}

// All of these end in silence, not in an exception: a device must not answer for another address,
// and a damaged frame does not tell reliably whom it was meant for.
TEST_F(SimulatedDeviceTest, IgnoresOtherAddressesAndDamagedFrames) {
    EnterConfigMode();
    EXPECT_EQ(Send(ReadRequest(2, Holding, 0x1000, 2)), std::nullopt);
    Bytes damaged = ReadRequest(1, Holding, 0x1000, 2);
    // Flips a bit in the low CRC byte, after the CRC was computed.
    damaged[6] ^= 0x01;
    EXPECT_EQ(Send(damaged), std::nullopt);
    EXPECT_EQ(Send(Bytes{0x01, 0x03, 0x10}), std::nullopt);
    // A read PDU with a stray byte, its CRC intact.
    EXPECT_EQ(Send(Frame({0x01, 0x03, 0x10, 0x00, 0x00, 0x02, 0x00})), std::nullopt);
}

TEST_F(SimulatedDeviceTest, CarriesOutModbusBroadcastWritesWithoutReplying) {
    EnterConfigMode();
    // Address 0 is the Modbus broadcast, which gets no reply, unlike 0xFF, which is answered. The
    // register is therefore read directly to see that the write took place.
    EXPECT_EQ(Send(WriteSingle(0, 0x1012, 502)), std::nullopt);
    EXPECT_EQ(device_.Register(RegisterSpace::Holding, 0x1012), 502);
}

struct ExceptionCase {
    const char* what;
    Bytes request;
    Bytes expected;
};

TEST_F(SimulatedDeviceTest, RefusesWithTheMatchingException) {
    EnterConfigMode();
    // Exception 1 stands for an unknown function, 2 for an address that cannot be used and 3 for a
    // bad value or count. The reply repeats the function with its top bit set, so 0x10 becomes
    // 0x90. The range into a hole starts at the mapped 0x1003 and runs one register too far; 126
    // registers are one above the Modbus limit for a read, and slave address 248 is one above the
    // highest.
    const ExceptionCase cases[] = {
        {"read coils", Frame({0x01, 0x01, 0x00, 0x00, 0x00, 0x01}), Frame({0x01, 0x81, 0x01})},
        {"unmapped register", ReadRequest(1, Holding, 0x3000, 1), Frame({0x01, 0x83, 0x02})},
        {"range into a hole", ReadRequest(1, Holding, 0x1003, 2), Frame({0x01, 0x83, 0x02})},
        {"sensor space on a gateway", ReadRequest(1, Holding, 0x8500, 1),
         Frame({0x01, 0x83, 0x02})},
        {"reading a command", ReadRequest(0xFF, Holding, 0x0000, 1), Frame({0xFF, 0x83, 0x02})},
        {"writing an input-only address", WriteSingle(1, 0x0035, 0), Frame({0x01, 0x86, 0x02})},
        {"zero registers", ReadRequest(1, Holding, 0x1000, 0), Frame({0x01, 0x83, 0x03})},
        {"126 registers", ReadRequest(1, Holding, 0x1000, 126), Frame({0x01, 0x83, 0x03})},
        {"byte count mismatch", Frame({0x01, 0x10, 0x10, 0x00, 0x00, 0x02, 0x02, 0x02, 0x00}),
         Frame({0x01, 0x90, 0x03})},
        {"bad mode switch value", WriteSingle(0xFF, 0xFFFF, 0x0202), Frame({0xFF, 0x86, 0x03})},
        {"slave address 0", WriteSingle(0xFF, 0x0004, 0x0000), Frame({0xFF, 0x86, 0x03})},
        {"slave address 248", WriteSingle(0xFF, 0x0005, 0xF800), Frame({0xFF, 0x86, 0x03})},
        {"reset with a value", WriteSingle(0xFF, 0x0001, 0x0001), Frame({0xFF, 0x86, 0x03})},
        {"both commands at once", WriteMultiple(0xFF, 0x0000, {0, 0, 0, 0}),
         Frame({0xFF, 0x90, 0x03})},
    };
    for (const ExceptionCase& c : cases) {
        const std::optional<Bytes> reply = Send(c.request);
        ASSERT_TRUE(reply.has_value()) << c.what;
        EXPECT_EQ(sim_test::Hex(*reply), sim_test::Hex(c.expected)) << c.what;
    }
    // Nothing of a refused write is stored, and the device is still where it was.
    EXPECT_EQ(device_.SlaveAddress(), 1);
    EXPECT_TRUE(device_.InConfigMode());
    // The refused restart and reset commands must not have started a silent period.
    EXPECT_FALSE(device_.IsSilent(start_ + 1ms));
}

TEST_F(SimulatedDeviceTest, ReadsAcrossNeighbouringRowsAsOneRange) {
    EnterConfigMode();
    // rows 0, 1 and 2 of device port 1: serial parameters, work mode, transfer mode
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1000, 4)).size(), 8U);
}

TEST_F(SimulatedDeviceTest, AnswersAtANewSlaveAddressOnceItIsWritten) {
    EnterConfigMode();
    // Takes effect with the next frame: address 5 is answered and the old address 1 is not.
    ASSERT_TRUE(Send(WriteSingle(0xFF, 0x0004, 0x0500)).has_value());
    EXPECT_EQ(device_.SlaveAddress(), 5);
    EXPECT_TRUE(Send(ReadRequest(5, Holding, 0x1000, 2)).has_value());
    EXPECT_EQ(Send(ReadRequest(1, Holding, 0x1000, 2)), std::nullopt);
}

class SilentPeriodTest : public DeviceFixture {
protected:
    static DeviceSettings Settings() {
        DeviceSettings settings;
        // The two silences differ, so a test would notice if a command used the wrong one.
        settings.restartSilence = 800ms;
        settings.resetSilence = 1200ms;
        return settings;
    }
    SilentPeriodTest() : DeviceFixture(Settings()) {}
};

TEST_F(SilentPeriodTest, RestartIsAnsweredThenSilentAndKeepsTheSettings) {
    EnterConfigMode();
    ASSERT_TRUE(Send(WriteSingle(1, 0x1012, 502)).has_value());
    const Bytes restart = WriteSingle(0xFF, 0x0000, 0x0000);
    // The command is echoed first, and the silence runs from the time it was handled: 10 + 800 =
    // 810 ms.
    EXPECT_EQ(Send(restart, 10ms), restart);

    EXPECT_EQ(Send(Identification, 11ms), std::nullopt);
    EXPECT_EQ(Send(Identification, 809ms), std::nullopt);
    EXPECT_TRUE(Send(Identification, 810ms).has_value());

    EXPECT_FALSE(device_.InConfigMode()); // a restart leaves configuration mode
    ASSERT_TRUE(Send(sim_test::EnterConfigMode(), 810ms).has_value());
    // The port number 502 written before the restart is still there.
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1012, 1), 810ms), (Bytes{0x01, 0xF6}));
}

TEST_F(SilentPeriodTest, FactoryResetIsSilentThenRestoresTheDefaults) {
    EnterConfigMode();
    ASSERT_TRUE(Send(WriteSingle(0xFF, 0x0004, 0x0700)).has_value());
    // Already sent to address 7, which the write before it made current.
    ASSERT_TRUE(Send(WriteSingle(7, 0x1012, 502)).has_value());
    ASSERT_TRUE(Send(WriteSingle(0xFF, 0x0002, 0x0100)).has_value());

    // The command needs no configuration mode: the reset button does not enter it.
    ASSERT_TRUE(Send(WriteSingle(0xFF, 0xFFFF, 0x0100)).has_value());
    const Bytes reset = WriteSingle(0xFF, 0x0001, 0x0000);
    EXPECT_EQ(Send(reset, 100ms), reset);
    // The reset was handled at 100 ms, so its 1200 ms end at 1300 ms.
    EXPECT_EQ(Send(Identification, 1299ms), std::nullopt);
    EXPECT_TRUE(Send(Identification, 1300ms).has_value());

    EXPECT_EQ(device_.SlaveAddress(), 1);
    ASSERT_TRUE(Send(sim_test::EnterConfigMode(), 1300ms).has_value());
    // Read at address 1 again, which by itself shows that the slave address was reset as well.
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x1012, 1), 1300ms), (Bytes{0x07, 0x5B})); // 1883
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x0002, 1), 1300ms), (Bytes{2, 0}));
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x0006, 2), 1300ms), (Bytes{0x12, 0x34, 0x56, 0x78}));
}

class Kt310cTest : public DeviceFixture {
protected:
    static DeviceSettings Settings(std::uint8_t firmware) {
        DeviceSettings settings;
        settings.model = DeviceType::Kt310C;
        settings.firmware = firmware;
        return settings;
    }
    // Runs on the old firmware, because the threshold registers are expected there too.
    Kt310cTest() : DeviceFixture(Settings(Kt310cOldFirmware)) {}
};

TEST_F(Kt310cTest, ServesTheSensorSpaceOnlyAndItsThresholdsEvenOnOldFirmware) {
    EnterConfigMode();
    EXPECT_EQ(Data(ReadRequest(1, Holding, 0x8080, 3)), (Bytes{0x01, 0x2C, 2, 0, 0x31, 0x01}));
    for (std::uint16_t threshold : {0x8500, 0x8501, 0x8502}) {
        // Two bytes mean that the register was served; a refused read would give none.
        EXPECT_EQ(Data(ReadRequest(1, Holding, threshold, 1)).size(), 2U) << threshold;
    }
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x8002, 1)), (Bytes{1, 0})); // work mode, row 4
    EXPECT_EQ(Data(ReadRequest(0xFF, Holding, 0x0004, 1)), (Bytes{1, 0})); // slave address, row 7
    // The port registers that the gateways serve from 0x1000 do not exist on this model and are
    // refused as unmapped.
    EXPECT_EQ(Send(ReadRequest(1, Holding, 0x1000, 2)), Frame({0x01, 0x83, 0x02}));
    EXPECT_EQ(Send(ReadRequest(1, Holding, 0x1060, 1)), Frame({0x01, 0x83, 0x02}));
}

class RvSensorTest : public DeviceFixture {
protected:
    static DeviceSettings Rv() {
        DeviceSettings settings;
        settings.model = DeviceType::Rv;
        return settings;
    }
    RvSensorTest() : DeviceFixture(Rv()) {}
};

TEST_F(RvSensorTest, AcknowledgesTheRemoteConfigurationFrameOnly) {
    // FF EE L=6 01 command 10, n = 2, data 01 02, checksum: the frame's byte sum is 0.
    const Bytes frame{0xFF, 0xEE, 0x06, 0x01, 0x10, 0x02, 0x01, 0x02, 0xF7};
    // The length counts the bytes after it, checksum included: 4 for this reply. Its bytes add up
    // to 768, which is 0 in the low byte.
    EXPECT_EQ(Send(frame), (Bytes{0xFF, 0xEE, 0x04, 0x01, 0x10, 0x00, 0xFE}));

    // Each broken frame differs from the good one in one place: the checksum, the length byte or a
    // missing data byte. None is acknowledged, not even with an error.
    Bytes badSum = frame;
    badSum.back() ^= 1;
    Bytes badLength = frame;
    badLength[2] = 0x07;
    Bytes shortData = frame;
    shortData.erase(shortData.begin() + 6);
    for (const Bytes& broken : {badSum, badLength, shortData}) {
        EXPECT_EQ(Send(broken), std::nullopt) << sim_test::Hex(broken);
    }
    // Modbus goes on as before.
    EXPECT_EQ(Send(Identification), Frame({0xFF, 0x04, 0x02, 0x02, 10}));
}

TEST_F(SimulatedDeviceTest, OtherModelsStaySilentToTheRvFrame) {
    // The frame has a matching length and a byte sum of 0, so the silence comes from the model and
    // not from damage.
    EXPECT_EQ(Send({0xFF, 0xEE, 0x04, 0x01, 0x10, 0x00, 0xFE}), std::nullopt);
}

} // namespace
} // namespace kelsun
