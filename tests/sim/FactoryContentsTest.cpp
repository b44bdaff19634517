// The factory contents of each simulated model, read over Modbus without configuration mode and
// decoded with the record's own sub-records and codes, the way the utility's pages take them.

#include "sim/SimulatedDevice.h"

#include "SimFrames.h"
#include "config/DecimalCode.h"
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/FactoryDefaults.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace kelsun {
namespace {

using sim_test::Bytes;
using sim_test::ReadRequest;

// The device's reply data to a read of `count` registers from `first` (holding registers), sent
// to its slave address without configuration mode; empty when it does not answer.
Bytes Read(SimulatedDevice& device, std::uint16_t first, std::uint16_t count) {
    const std::optional<Bytes> reply =
        device.Handle(ReadRequest(1, 3, first, count), std::chrono::steady_clock::now());
    // A good reply is address, function and byte count, then 2 bytes per register and the CRC: 9
    // bytes for 2 registers. An exception reply has 5 bytes and so ends up empty here, like
    // silence.
    if (!reply || reply->size() != 5U + 2U * count) {
        return {};
    }
    return Bytes(reply->begin() + 3, reply->end() - 2);
}

// Both indexes start at 0. The table gives the row's address and register count, so the result has
// twice that count in bytes, or none if the device did not answer.
Bytes ReadRow(SimulatedDevice& device, std::size_t port, std::size_t row) {
    const RegisterEntry& entry = PortRegisterTable[port][row];
    return Read(device, entry.address, entry.count);
}

Bytes ReadBroadcastRow(SimulatedDevice& device, std::size_t row) {
    const RegisterEntry& entry = BroadcastRegisterTable[row];
    return Read(device, entry.address, entry.count);
}

// A zero-terminated text row as the MQTT page shows it: up to the first zero byte.
std::string TextOf(const Bytes& data) {
    return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
}

// GBK (code page 936) bytes as UTF-8 through the C library's converter, an independent check of
// the simulator's bytes; "?" when they are no GBK, nothing when the library has no converter.
std::optional<std::string> FromGbk(const std::string& gbk) {
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in = gbk;
    // Room for 4 bytes per input byte, more than UTF-8 needs for a GBK character, so the output
    // cannot run out of space.
    std::string out(4 * gbk.size() + 4, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    // iconv moves both pointers and lowers both counts: 4 bytes of GBK that become 6 of UTF-8
    // start with 20 bytes of room and leave outLeft at 14, so the text is cut to 6.
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        return "?";
    }
    out.resize(out.size() - outLeft);
    return out;
}

// One port of one model. The name becomes the suffix of the test name, which may hold letters,
// digits and underscores; the port counts from 0.
struct PortCase {
    const char* name;
    DeviceType model;
    std::size_t port;
    std::set<int> tabs; // the pages the utility shows for this port
};

class DevicePortContentsTest : public ::testing::TestWithParam<PortCase> {
protected:
    DevicePortContentsTest() : device_(Settings()) {}
    // Static because it runs while device_ is being constructed; it needs nothing from the fixture
    // but GetParam, which is already set then.
    static DeviceSettings Settings() {
        DeviceSettings settings;
        settings.model = GetParam().model;
        settings.connectedPort = GetParam().port;
        return settings;
    }
    Bytes Row(std::size_t row) { return ReadRow(device_, GetParam().port, row); }
    std::uint8_t HighByte(std::size_t row) {
        const Bytes data = Row(row);
        // 0xFF for a row that was not answered lies outside the ranges tested, so a missing row
        // fails the check instead of passing as 0.
        return data.empty() ? 0xFF : data[0];
    }

    SimulatedDevice device_;
};

TEST_P(DevicePortContentsTest, PollCommandsAreModbusRequestsForTheJsonDevices) {
    const std::size_t port = GetParam().port;
    const std::uint8_t firmware = ModelOf(GetParam().model).defaultFirmware;
    PollCommand commands;
    DeviceJson devices;
    // Both records are loaded completely before the checks, because the commands are matched
    // against the JSON devices below.
    for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
        const Bytes data = Row(PortRow::PollCommandFirst + i);
        ASSERT_EQ(data.size(), PollCommand::kEntrySize) << int{i};
        commands.SetEntry(i, data);
    }
    for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
        const Bytes data = Row(PortRow::DeviceJsonFirst + i);
        ASSERT_EQ(data.size(), DeviceJson::kEntrySize);
        devices.SetEntry(i, data);
    }

    int filled = 0;
    for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
        // Length 0 marks an unused entry, and then its other bytes must be zero too.
        if (commands.GetCommandLength(i) == 0) {
            EXPECT_EQ(commands.GetEntry(i), PollCommand::Entry{}) << int{i};
            continue;
        }
        ++filled;
        std::array<std::uint8_t, PollCommand::kMaxCommandLength> command{};
        const std::size_t length = commands.CopyCommand(i, command);
        ASSERT_EQ(length, 8U) << int{i};
        const std::span<const std::uint8_t> request(command.data(), length);
        EXPECT_TRUE(EndsWithValidCrc16(request)) << int{i};
        EXPECT_TRUE(request[1] >= 1 && request[1] <= 4) << int{i}; // the builder's functions
        EXPECT_GE(commands.GetSendPeriod(i), 1) << int{i};
        // Report count: 1-10, or 0 where the firmware takes none.
        if (firmware >= FirstFirmwareWithReportCount) {
            EXPECT_TRUE(commands.GetReportCount(i) >= 1 && commands.GetReportCount(i) <= 10);
        } else {
            EXPECT_EQ(commands.GetReportCount(i), 0);
        }
        // The top bit is masked off, so the low 7 bits alone must give at least 1.
        EXPECT_GE(commands.GetTimingDelay(i) & 0x7F, 1) << int{i};
        EXPECT_LE(commands.GetFormatFlags(i) & 0x03, 1) << int{i};
        EXPECT_EQ(commands.GetEntry(i)[4] & 0x80, 0) << int{i};
        // The template selection is that of the JSON device the command reads.
        std::uint8_t templates = 0;
        for (std::uint8_t d = 0; d < DeviceJson::kEntryCount; ++d) {
            // The first device with the request's slave address decides; 0 means none was found,
            // which the check below reports.
            if (devices.GetAddress(d) == request[0]) {
                templates = devices.GetTemplateSelection(d);
                break;
            }
        }
        EXPECT_NE(templates, 0) << "no JSON device for command " << int{i};
        EXPECT_EQ(commands.GetTemplateSelection(i), templates) << int{i};
    }
    // Without this a device whose entries are all empty would pass, since unused entries skip the
    // checks above.
    EXPECT_EQ(filled, 3);

    // Command 1 byte for byte on a KT320's first port: every 60 s, three readings, 5 s delay,
    // JSON with time stamp and device ID, templates 1 and 2, the request 01 03 0000 0002 C40B.
    if (GetParam().model == DeviceType::Kt320 && port == PortIndex::DevicePort1) {
        // The entry is 28 bytes: 2 for the period (0x3C = 60), 5 single bytes, the 8-byte request,
        // whose length is the 08, and 13 zeros. The 31 is byte 4, the flags that also decide the
        // pages further down; the 03 sets one bit for template 1 and one for template 2.
        EXPECT_EQ(sim_test::Hex(commands.GetEntry(0)), "003C"
                                                       "03"
                                                       "05"
                                                       "31"
                                                       "03"
                                                       "08"
                                                       "010300000002C40B" +
                                                           std::string(2 * 13, '0'));
    }
}

TEST_P(DevicePortContentsTest, JsonTemplatesCarryKeysAndDecimalCodesAsThePageBuildsThem) {
    JSONTemplate templates;
    int filled = 0;
    for (std::uint8_t i = 0; i < JSONTemplate::kEntryCount; ++i) {
        const Bytes data = Row(PortRow::JsonTemplateFirst + i);
        ASSERT_EQ(data.size(), JSONTemplate::kEntrySize);
        templates.SetEntry(i, data);
        if (data[0] == 0) {
            EXPECT_EQ(templates.GetEntry(i), JSONTemplate::Entry{}) << int{i};
            continue;
        }
        ++filled;
        // Key length = the key's bytes, zeros after it; the page rebuilds byte 0 from the text.
        std::array<std::uint8_t, JSONTemplate::kMaxKeyLength> key{};
        const std::size_t keyLength = templates.CopyKey(i, key);
        // Bytes 1 to 10 hold the key. Its text up to the first zero must be as long as the copied
        // key: 4 for temp.
        EXPECT_EQ(keyLength, TextOf(Bytes(data.begin() + 1, data.begin() + 11)).size());
        EXPECT_LE(templates.GetDataType(i), 6);
        EXPECT_LE(templates.GetDataOrder(i), 3);
        EXPECT_EQ(data[13] & 0x30, 0);
        EXPECT_EQ(data[23], 0);
        // Decoding to text and encoding again must return the same code, so a factory value stays
        // unchanged when it is shown and written back.
        for (const std::uint16_t code :
             {templates.GetA(i), templates.GetB(i), templates.GetTL(i), templates.GetTH(i)}) {
            const DecimalEncoding again = EncodeDecimal(DecodeDecimal(code));
            EXPECT_EQ(again.fault, DecimalFault::None) << int{i} << " " << code;
            EXPECT_EQ(again.code, code) << int{i} << " " << code;
        }
    }
    EXPECT_EQ(filled, 4);

    // Template 1: "temp", int16, result = 0.1 X, limits -10 and 50.
    EXPECT_EQ(templates.GetKeyLength(0), 4);
    EXPECT_EQ(templates.GetDataType(0), 1);
    EXPECT_EQ(DecodeDecimal(templates.GetA(0)), "0.1");
    EXPECT_EQ(DecodeDecimal(templates.GetTL(0)), "-10");
    EXPECT_EQ(DecodeDecimal(templates.GetTH(0)), "50");
    // Template 3: float32 with two decimal places (byte 13 = 0x86), CDAB, A 1.25, B -0.5.
    EXPECT_EQ(templates.GetEntry(2)[13], 0x86);
    EXPECT_EQ(templates.GetDataOrder(2), 2);
    // 0x407D ends in 0x7D, 125, for 1.25, and 0xA005 ends in 5 for -0.5: the digits are stored as
    // a whole number, and the high bits carry the sign and the decimal places.
    EXPECT_EQ(templates.GetA(2), 0x407D);
    EXPECT_EQ(templates.GetB(2), 0xA005);
    EXPECT_EQ(DecodeDecimal(templates.GetTL(2)), "0.001");
    EXPECT_EQ(DecodeDecimal(templates.GetTH(2)), "1000");
}

TEST_P(DevicePortContentsTest, NetworkAndMqttRowsHoldValuesTheirPagesCanShow) {
    const Bytes serial = Row(PortRow::SerialParameters);
    ASSERT_EQ(serial.size(), 4U);
    EXPECT_LE(serial[0], 6); // 2400 ... 115200
    EXPECT_EQ(Bytes(serial.begin() + 1, serial.end()), (Bytes{0, 0, 0}));
    EXPECT_LE(HighByte(PortRow::NetworkProtocol), 2);
    EXPECT_EQ(HighByte(PortRow::NetRegPkgSetting), 0); // user-defined: the content is read
    // Byte 0 packs several settings: its low four bits may give 0 or 1, and the next bit must be
    // clear. Byte 1 is a number up to 3.
    const Bytes transfer = Row(PortRow::TransferMode);
    EXPECT_LE(transfer[0] & 0x0F, 1);
    EXPECT_EQ(transfer[0] & 0x10, 0);
    EXPECT_LE(transfer[1], 3);
    const Bytes response = Row(PortRow::HBPkgResponseProcess);
    EXPECT_EQ(response[0], 0);
    EXPECT_LE(response[1], 3);
    EXPECT_LE(HighByte(PortRow::ClearSession), 1);
    // The vector returned by Row lives to the end of the statement, so the pointer into it is
    // valid while ReadU16BE reads. A pointer kept in a variable would dangle.
    EXPECT_GT(ReadU16BE(Row(PortRow::NetworkPort).data()), 0);
    EXPECT_GT(ReadU16BE(Row(PortRow::HBPkgPeriod).data()), 0);
    EXPECT_GT(ReadU16BE(Row(PortRow::KeepAliveTime).data()), 0);

    // Counted contents: a length byte, then at most 29 bytes.
    for (const std::size_t row : {PortRow::NetRegPkgContent, PortRow::HBPkgContent}) {
        const Bytes data = Row(row);
        ASSERT_EQ(data.size(), 30U);
        EXPECT_TRUE(data[0] >= 1 && data[0] <= 29) << row;
        EXPECT_TRUE(
            std::all_of(data.begin() + 1 + data[0], data.end(), [](auto b) { return b == 0; }));
    }
    const Bytes registration = Row(PortRow::NetRegPkgContent);
    // The length byte is skipped, and the port is written counted from 1, so index 0 ends in -1.
    EXPECT_EQ(TextOf(Bytes(registration.begin() + 1, registration.end())),
              "REG:" + std::string(ModelOf(GetParam().model).commandLineName) + "-" +
                  std::to_string(GetParam().port + 1));

    // MQTT texts: printable, zero-terminated, within what the write takes (58 and 98 bytes).
    for (const std::size_t row : {PortRow::ClientId, PortRow::User, PortRow::Password,
                                  PortRow::PublishTopic, PortRow::SubscribeTopic}) {
        const Bytes data = Row(row);
        const std::string text = TextOf(data);
        EXPECT_FALSE(text.empty()) << row;
        // At least two bytes must remain after the text, which is how a 60-byte row takes 58 and a
        // 100-byte row 98.
        EXPECT_LE(text.size() + 2, data.size()) << row;
        // Spaces are refused as well. Bytes from 0x80 up fail whether char is signed or not:
        // negative values are not above the space, positive ones not below 127.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return c > ' ' && c < 127;
        })) << text;
        EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(text.size()), data.end(),
                                [](auto b) { return b == 0; }))
            << row;
    }
    EXPECT_EQ(TextOf(Row(PortRow::User)), "kelsun");
}

// Which pages the utility shows for this port right after reading it (UpdatePageTabs),
// from the device's own values: together the two ports of a gateway show every page.
TEST_P(DevicePortContentsTest, BringsInThePagesOfItsMode) {
    const std::size_t port = GetParam().port;
    std::set<int> tabs{0, 1};
    if (HighByte(PortRow::NetworkProtocol) == 2) {
        tabs.insert(2);
    }
    // Work modes are broadcast rows, one per port from WorkModeFirst on; the value is in byte 0.
    const Bytes workMode = ReadBroadcastRow(device_, BroadcastRow::WorkModeFirst + port);
    ASSERT_EQ(workMode.size(), 2U);
    const std::uint8_t heartbeatResponse = Row(PortRow::HBPkgResponseProcess)[1];
    const std::uint8_t downstream = Row(PortRow::TransferMode)[1];
    const std::uint8_t pollFlags = Row(PortRow::PollCommandFirst)[4];
    if (workMode[0] == 1) {
        tabs.insert(3);
        // In mode 1 the poll flags play no part: pages 5 and 6 depend on these two settings alone.
        if (heartbeatResponse == 3 || downstream == 3) {
            tabs.insert({5, 6});
        }
    } else if (workMode[0] == 2) {
        tabs.insert(4);
        // With the flags 0x31 traced above, the low two bits are 1, so pages 5 and 6 join page 4.
        // Bits 2 and 3 both set, or a heartbeat response of 3, would bring them in as well.
        if ((pollFlags & 3) != 0 || ((pollFlags >> 2) & 3) == 3 || heartbeatResponse == 3) {
            tabs.insert({5, 6});
        }
    }
    EXPECT_EQ(tabs, GetParam().tabs);
}

// Two ports for each of four models. The model with a sensor port is left to its own fixture
// below, since its rows are read from that port.
INSTANTIATE_TEST_SUITE_P(
    Ports, DevicePortContentsTest,
    ::testing::Values(PortCase{"kt320_port1", DeviceType::Kt320, 0, {0, 1, 2, 4, 5, 6}},
                      PortCase{"kt320_port2", DeviceType::Kt320, 1, {0, 1, 3, 5, 6}},
                      PortCase{"kt310b_port1", DeviceType::Kt310B, 0, {0, 1, 2, 4, 5, 6}},
                      PortCase{"kt310b_port2", DeviceType::Kt310B, 1, {0, 1, 3, 5, 6}},
                      PortCase{"rw_port1", DeviceType::Rw, 0, {0, 1, 2, 4, 5, 6}},
                      PortCase{"rw_port2", DeviceType::Rw, 1, {0, 1, 3, 5, 6}},
                      PortCase{"rv_port1", DeviceType::Rv, 0, {0, 1, 4}},
                      PortCase{"rv_port2", DeviceType::Rv, 1, {0, 1, 3}}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// The same approach for one model without parameters: port rows are read from the sensor port
// alone, and the settings other than the model keep their defaults.
class Kt310cContentsTest : public ::testing::Test {
protected:
    static DeviceSettings Settings() {
        DeviceSettings settings;
        settings.model = DeviceType::Kt310C;
        return settings;
    }
    Bytes Row(std::size_t row) { return ReadRow(device_, PortIndex::SensorPort, row); }

    SimulatedDevice device_{Settings()};
};

TEST_F(Kt310cContentsTest, ReportingFormatDecodesAsTheFormatPageTakesIt) {
    KT310OnlineTH format;
    ASSERT_TRUE(format.SetHead(Row(PortRow::KT310FormatHead)));
    EXPECT_GE(format.GetCollectPeriod(), 120); // the page refuses less
    EXPECT_GE(format.GetReportFrequency(), 1);
    EXPECT_EQ(format.GetDataFormat(), 1); // "JSON格式": the key and attribute controls show
    EXPECT_TRUE(format.GetTimeStampFlag());
    EXPECT_TRUE(format.GetDeviceIdFlag());
    EXPECT_TRUE(format.GetImeiFlag());
    // Bits without a use here must be clear: 2, 3 and 7 in the format, 2 to 7 in the extras.
    EXPECT_EQ(format.GetReportFormat() & 0x8C, 0);
    EXPECT_EQ(format.GetReportExtras() & 0xFC, 0);

    for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
        ASSERT_TRUE(format.SetAttributeName(i, Row(PortRow::KT310AttributeNameFirst + i)));
        ASSERT_TRUE(format.SetAttributeValue(i, Row(PortRow::KT310AttributeValueFirst + i)));
        EXPECT_LE(format.GetAttributeValue(i)[0], 5);
        // An attribute value starts with a kind byte and a zero; its text begins at byte 2, which
        // is why the text helper below takes a start index.
        EXPECT_EQ(format.GetAttributeValue(i)[1], 0);
    }
    for (std::uint8_t i = 0; i < KT310OnlineTH::kKeyNameCount; ++i) {
        ASSERT_TRUE(format.SetKeyName(i, Row(PortRow::KT310KeyNameFirst + i)));
    }
    const auto text = [](const auto& entry, std::size_t from = 0) {
        return TextOf(Bytes(entry.begin() + static_cast<std::ptrdiff_t>(from), entry.end()));
    };
    EXPECT_EQ(text(format.GetKeyName(0)), "data");
    EXPECT_EQ(text(format.GetKeyName(1)), "time");
    EXPECT_EQ(text(format.GetKeyName(2)), "temp");
    EXPECT_EQ(text(format.GetKeyName(3)), "humi");
    // Attribute 1 takes the device ID; attribute 2 is custom, name and value in GBK.
    EXPECT_EQ(text(format.GetAttributeName(0)), "devid");
    EXPECT_EQ(format.GetAttributeValue(0)[0], 2);
    const std::string name = text(format.GetAttributeName(1));
    const std::string value = text(format.GetAttributeValue(1), 2);
    // Two bytes per GBK character: 4 for the name's two characters, 8 for the value's four. The
    // raw bytes are compared first, so this is checked even where no converter exists.
    EXPECT_EQ(name, "\xCE\xBB\xD6\xC3");
    EXPECT_EQ(format.GetAttributeValue(1)[0], 1);
    EXPECT_EQ(value, "\xD2\xBB\xBA\xC5\xB2\xD6\xBF\xE2");
    // Skipped only when there is no converter. Bytes that are no GBK give a question mark, which
    // counts as a value here, so they still fail the comparison.
    if (FromGbk(name)) {
        EXPECT_EQ(FromGbk(name), "位置");
        EXPECT_EQ(FromGbk(value), "一号仓库");
    }
    EXPECT_EQ(text(format.GetAttributeName(2)), "fw");
    EXPECT_EQ(format.GetAttributeValue(2)[0], 3);
}

TEST_F(Kt310cContentsTest, ThresholdsAreOnWithLimitsInTheirRanges) {
    EXPECT_EQ(Row(PortRow::ThresholdSwitch), (Bytes{0, 1}));
    const Bytes temperature = Row(PortRow::TemperatureLimits);
    const Bytes humidity = Row(PortRow::HumidityLimits);
    ASSERT_EQ(temperature.size(), 2U);
    ASSERT_EQ(humidity.size(), 2U);
    // The low limit comes first and must be strictly below the high one. Both are unsigned bytes,
    // so a maximum of 127 keeps the top bit of the temperatures clear.
    EXPECT_TRUE(temperature[0] < temperature[1] && temperature[1] <= 127);
    EXPECT_TRUE(humidity[0] < humidity[1] && humidity[1] <= 100);
}

TEST_F(Kt310cContentsTest, BasicAndNetworkRowsAreThoseOfTheSensorPort) {
    EXPECT_EQ(ReadBroadcastRow(device_, BroadcastRow::WorkModeFirst + PortIndex::SensorPort),
              (Bytes{1, 0}));
    EXPECT_EQ(ReadBroadcastRow(device_, BroadcastRow::SlaveAddressFirst + PortIndex::SensorPort),
              (Bytes{1, 0}));
    EXPECT_EQ(Row(PortRow::SerialParameters), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(Row(PortRow::NetRegPkgContent)[0], 12); // "REG:kt310c-3"
    EXPECT_EQ(TextOf(Row(PortRow::ClientId)), std::string("kt310c-3-") + SimulatedImei);
}

} // namespace
} // namespace kelsun
