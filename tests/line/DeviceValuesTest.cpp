// One device's values from a table row and templates together, checked for the device itself,
// and the configuration-file text they travel in.

#include "line/DeviceValues.h"
#include "GbkTestText.h"
#include "LineTestKeys.h"
#include "config/ConfigProfile.h"
#include "view/ConfigFields.h"

#include "view/PollCommandImage.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelsun {
namespace {

constexpr std::uint8_t kFirmware = kReportCountFirmware;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A line's values: a table keyed by IMEI and templates for what the table leaves out.
class LineValues : public ::testing::Test {
protected:
    void SetUp() override {
        ValueTableRead table = ReadValueTable("IMEI,Modbus_Slave_Address,Publish_Topic\n"
                                              "861234567890123,7,up/\xE5\x8C\x97\n"
                                              "861234567890124,8,up/b\n",
                                              "values.csv", GatewaySections(), kFirmware);
        ASSERT_THAT(table.problems, IsEmpty());
        table_ = std::move(*table.table);
        ValueTemplatesRead templates =
            ReadValueTemplates("[LineValues]\nClient_ID=c-{sn}\nDevice_ID=ABCD{counter:04}\n",
                               "line.ini", GatewaySections(), table_.columns, kFirmware);
        ASSERT_THAT(templates.problems, IsEmpty());
        templates_ = std::move(templates.templates);
    }

    DeviceValuesResult For(const DeviceIdentity& device, std::optional<std::int64_t> counter) {
        return ValuesForDevice(table_.Find(device.imei), &table_, templates_, device, counter);
    }

    ValueTable table_;
    ValueTemplates templates_;
};

TEST_F(LineValues, TakeTheDevicesRowAndFillInTheTemplates) {
    const DeviceValuesResult result = For({"861234567890124"_gbk, "SN9"_gbk}, 12);
    EXPECT_THAT(result.problems, IsEmpty());
    ASSERT_EQ(result.values.size(), 4U);
    EXPECT_EQ(result.values[0].key, kSlaveAddress);
    EXPECT_EQ(result.values[0].value, "8"_gbk);
    EXPECT_EQ(result.values[1].key, kPublishTopic);
    EXPECT_EQ(result.values[1].value, "up/b"_gbk);
    EXPECT_EQ(result.values[2].key, kDeviceId);
    EXPECT_EQ(result.values[2].value, "ABCD0012"_gbk);
    EXPECT_EQ(result.values[3].key, kClientId);
    EXPECT_EQ(result.values[3].value, "c-SN9"_gbk);
}

// Checked at reading with a counter of 1 and a 20-character serial number; this device's are
// longer, and nothing of it may be written.
TEST_F(LineValues, AValueThatFitsNoLongerForTheRealDeviceStopsIt) {
    const DeviceValuesResult result =
        For({"861234567890123"_gbk, GbkText(std::string(57, 'S'))}, 12345);
    EXPECT_THAT(result.values, IsEmpty());
    EXPECT_THAT(result.problems,
                ElementsAre("[LineValues] Device_ID=ABCD{counter:04}: \"ABCD12345\" is not "
                            "exactly 8 hex digits, or empty",
                            "[LineValues] Client_ID=c-{sn}: \"c-" + std::string(57, 'S') +
                                "\" is not a text of at most 58 bytes without NUL"));
}

// The plan reads the table for the file's firmware; a device it meets that takes no report count
// gets the entry too (its page sends the count as 0, which that device has no place for), and a
// report count its page refuses is refused whatever the firmware.
TEST(LineEntryValues, AnEntryIsJudgedByTheRealDevicesPage) {
    const std::string entry = "012C0202" + std::string(48, '0');
    const std::string refused = "012CFF02" + std::string(48, '0');
    ValueTableRead read = ReadValueTable("IMEI,Poll_Command2\n1," + entry + "\n2," + refused + "\n",
                                         "values.csv", GatewaySections(), kFirmware - 1);
    ASSERT_THAT(read.problems,
                ElementsAre("values.csv line 3, column Poll_Command2: \"" + refused +
                            "\" is not a value the 主动指令 page writes (it refuses this one: "
                            "上报频次应为0到10之间的整数，请重新设置！)"));
    read = ReadValueTable("IMEI,Poll_Command2\n1," + entry + "\n", "values.csv", GatewaySections(),
                          kFirmware);
    ASSERT_THAT(read.problems, IsEmpty());
    const ValueTable& table = *read.table;
    const ValueTemplates none;
    const auto valuesOn = [&](std::uint8_t firmware) {
        return ValuesForDevice(table.Find("1"_gbk), &table, none, {"1"_gbk, "SN1"_gbk, firmware},
                               std::nullopt);
    };
    EXPECT_THAT(valuesOn(kFirmware).problems, IsEmpty());
    const DeviceValuesResult older = valuesOn(kFirmware - 1);
    EXPECT_THAT(older.problems, IsEmpty());
    EXPECT_EQ(older.values.size(), 1U);
}

TEST_F(LineValues, ADeviceWithoutRowIdentityOrCounterIsStopped) {
    EXPECT_THAT(For({"861234567890999"_gbk, "SN1"_gbk}, 1).problems,
                ElementsAre("values.csv has no row for IMEI \"861234567890999\""));
    EXPECT_THAT(For({"861234567890123"_gbk, ""_gbk}, 1).problems,
                ElementsAre("[LineValues] Client_ID=c-{sn}: the device reported no serial number "
                            "for {sn}"));
    EXPECT_THAT(For({"861234567890123"_gbk, "SN1"_gbk}, std::nullopt).problems,
                ElementsAre("[LineValues] Device_ID=ABCD{counter:04}: no counter value was "
                            "given"));
}

TEST(ValuesFileText, ReadsBackAsTheValuesOverTheLinesFile) {
    const std::vector<DeviceValue> values{
        {kSlaveAddress, "7"_gbk},
        {kDeviceId, "0000ABCD"_gbk},
        {kClientId, " padded \"quoted\" "_gbk}, // blanks the reader would trim
        {kUser, "'q'"_gbk},                     // quotes the reader would strip
        {kPublishTopic, "up/\xB1\xB1\xBE\xA9;not a comment"_gbk},
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kelsun-line-values-round-trip-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << ValuesFileText(values);

    CConfigProfile file{ProfileSections()};
    file.UseConfigFileRules();
    file.SetPath(path.string());
    for (const DeviceValue& value : values) {
        EXPECT_EQ(file.ReadText(value.key.section, value.key.key, file.TextLimit()), value.value);
    }
    EXPECT_EQ(file.ReadInt(ProfileSection::Basic, 0), 7);
    // What the values leave out stays as the line's file set it.
    EXPECT_FALSE(file.Contains(ProfileSection::MQTT, 4));
    EXPECT_FALSE(file.Contains(ProfileSection::Network, 1));
    std::filesystem::remove(path);
}

} // namespace
} // namespace kelsun
