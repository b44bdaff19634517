// Value templates in a configuration file's [LineValues] section: what they fill in, and what is
// refused when the file is read rather than at the first device.

#include "GbkTestText.h"
#include "LineTestKeys.h"
#include "line/DeviceValues.h"

#include "view/PollCommandImage.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

constexpr std::uint8_t kFirmware = kReportCountFirmware;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The device the templates are filled in for. The refusals further down do not use it: there the
// reader tries each template on a sample device of its own, with a 20-character serial number.
const DeviceIdentity kDevice{"861234567890123"_gbk, "SN0001"_gbk};

// Puts the section between two others that hold keys of their own, so a reader that took Device_ID
// from [Basic] or Client_ID from [MQTT] for a template would show up in the results.
ValueTemplatesRead Read(std::string_view section, std::span<const ConfigKey> tableColumns = {}) {
    const std::string text = "[Basic]\r\nDevice_ID=00000000\r\n\r\n[LineValues]\r\n" +
                             std::string(section) + "\r\n[MQTT]\r\nClient_ID=base\r\n";
    return ReadValueTemplates(text, "line.ini", GatewaySections(), tableColumns, kFirmware);
}

// The values the templates give the device, by key, as their bytes.
std::vector<std::pair<ConfigKey, std::string>> Filled(const ValueTemplates& templates,
                                                      std::optional<std::int64_t> counter) {
    // Both pointers are null, which leaves the templates as the source of the values.
    const DeviceValuesResult result =
        ValuesForDevice(nullptr, nullptr, templates, kDevice, counter);
    // An ASSERT cannot be used in a function that returns a value, so a problem is recorded here
    // and the values are still returned.
    EXPECT_THAT(result.problems, IsEmpty());
    std::vector<std::pair<ConfigKey, std::string>> values;
    for (const DeviceValue& value : result.values) {
        values.emplace_back(value.key, value.value.Bytes());
    }
    return values;
}

// The keys are written out of order and one in lower case. The expected values come as Device_ID,
// Client_ID, Publish_Topic, so their order is not that of the section.
TEST(ValueTemplates, FillInIdentityCounterAndBraces) {
    const ValueTemplatesRead read = Read("client_id=dev-{imei}\r\n"
                                         "Publish_Topic=\"t/{sn}/{{x}}/{counter}\"\r\n"
                                         "Device_ID=AB{counter:06}\r\n"
                                         "Counter_Start=5\r\n"
                                         "Counter_Name=batch-7\r\n");
    ASSERT_THAT(read.problems, IsEmpty());
    EXPECT_EQ(read.templates.counterStart, 5);
    EXPECT_EQ(read.templates.counterName, "batch-7");
    EXPECT_TRUE(read.templates.UsesCounter());
    // The counter is the one passed in, 42, not the section's start of 5. {counter:06} pads it to
    // 000042, which with "AB" makes the 8 hex digits Device_ID needs. The doubled braces shrink to
    // single ones, and the quotes around the topic are not part of it.
    EXPECT_THAT(Filled(read.templates, 42),
                ElementsAre(std::pair{kDeviceId, "AB000042"},
                            std::pair{kClientId, "dev-861234567890123"},
                            std::pair{kPublishTopic, "t/SN0001/{x}/42"}));
    // Padding never cuts a counter that has outgrown it.
    EXPECT_THAT(Filled(Read("Client_ID=c{counter:02}").templates, 123),
                ElementsAre(std::pair{kClientId, "c123"}));
}

TEST(ValueTemplates, CounterDefaultsToOneNamedAfterTheFile) {
    const ValueTemplatesRead read = Read("Client_ID={sn}");
    ASSERT_THAT(read.problems, IsEmpty());
    EXPECT_EQ(read.templates.counterStart, 1);
    EXPECT_EQ(read.templates.counterName, "line.ini");
    EXPECT_FALSE(read.templates.UsesCounter());
    // A device can be filled in without a counter as long as no template uses one.
    EXPECT_THAT(Filled(read.templates, std::nullopt), ElementsAre(std::pair{kClientId, "SN0001"}));

    // An empty section gives no templates, although the sections around it hold profile keys.
    EXPECT_THAT(Read("").templates.templates, IsEmpty());
    // Zero is the lowest start allowed; -1 is among the refusals below.
    EXPECT_EQ(Read("Counter_Start=0").templates.counterStart, 0);
}

// A code-page-936 character whose second byte is a brace ("\x81\x7B", "\x81\x7D") is text, not a
// placeholder's brace.
TEST(ValueTemplates, DoubleByteCharactersAreNoBraces) {
    // The second bytes, 7D and 7B, are the codes of "}" and "{". A scan byte by byte would find a
    // lone closing brace before {imei} and an unclosed one at the end, so the reader has to step
    // over whole characters.
    const ValueTemplatesRead read = Read("Client_ID=\x81\x7D{imei}\x81\x7B");
    ASSERT_THAT(read.problems, IsEmpty());
    // The expected literal is split after \x7D because a hex escape takes in every hex digit that
    // follows, and the IMEI begins with one.
    EXPECT_THAT(Filled(read.templates, std::nullopt),
                ElementsAre(std::pair{kClientId, "\x81\x7D"
                                                 "861234567890123\x81\x7B"}));
}

struct BadCase {
    const char* section;
    const char* problem;
};

class BadTemplate : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTemplate, IsRefusedWhenRead) {
    // Subscribe_Topic counts as a table column in every case, but only the last case has a
    // template for it, so the others are not affected.
    constexpr std::array<ConfigKey, 1> kTableColumns{kSubscribeTopic};
    const ValueTemplatesRead read = Read(GetParam().section, kTableColumns);
    // Matches the whole list: each case must raise this one problem and no other.
    EXPECT_THAT(read.problems, ElementsAre(GetParam().problem));
    // A refused template is not kept, so it cannot reach a device even if the problems were
    // ignored.
    EXPECT_THAT(read.templates.templates, IsEmpty());
}

// Placeholder names are matched with their case, and the padding needs its leading 0 and a width
// from 1 to 18, hence {IMEI}, :8, :00 and :019. A well-formed template is then tried on a sample
// device: {imei} gives 15 digits where Device_ID takes 8. Counter_Start=300 stands below the
// template it spoils, so the trial has to wait until the whole section is read. The 20-digit start
// is more than a 64-bit signed counter can hold. A misspelt key and a key of another model get
// different messages.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadTemplate,
    ::testing::Values(
        BadCase{"Client_ID={IMEI}", "line.ini [LineValues] Client_ID: unknown placeholder {IMEI}"
                                    ": use {imei}, {sn}, {counter} or {counter:0N} (N 1-18), and "
                                    "{{ or }} for a brace"},
        BadCase{"Client_ID=c{counter:8}",
                "line.ini [LineValues] Client_ID: unknown placeholder {counter:8}: use {imei}, "
                "{sn}, {counter} or {counter:0N} (N 1-18), and {{ or }} for a brace"},
        BadCase{"Client_ID=c{counter:019}",
                "line.ini [LineValues] Client_ID: unknown placeholder {counter:019}: use {imei}, "
                "{sn}, {counter} or {counter:0N} (N 1-18), and {{ or }} for a brace"},
        BadCase{"Client_ID=c{counter:00}",
                "line.ini [LineValues] Client_ID: unknown placeholder {counter:00}: use {imei}, "
                "{sn}, {counter} or {counter:0N} (N 1-18), and {{ or }} for a brace"},
        BadCase{"Client_ID=c{imei", "line.ini [LineValues] Client_ID: a \"{\" never closed: use "
                                    "{imei}, {sn}, {counter} or {counter:0N} (N 1-18), and {{ or "
                                    "}} for a brace"},
        BadCase{"Client_ID=c}{imei}", "line.ini [LineValues] Client_ID: a lone \"}\": use "
                                      "{imei}, {sn}, {counter} or {counter:0N} (N 1-18), and {{ "
                                      "or }} for a brace"},
        BadCase{"Device_ID={imei}",
                "line.ini [LineValues] Device_ID={imei}: does not fit a device: with a 15-digit "
                "IMEI, a 20-character serial number and counter 1, \"861234567890123\" is not "
                "exactly 8 hex digits, or empty"},
        BadCase{"Device_ID=12G45678", "line.ini [LineValues] Device_ID: \"12G45678\" is not "
                                      "exactly 8 hex digits, or empty"},
        BadCase{"Modbus_Slave_Address={counter}\r\nCounter_Start=300",
                "line.ini [LineValues] Modbus_Slave_Address={counter}: does not fit a device: "
                "with a 15-digit IMEI, a 20-character serial number and counter 300, \"300\" is "
                "not a whole number 1-247"},
        BadCase{"Counter_Start=-1",
                "line.ini [LineValues] Counter_Start: \"-1\" is not a whole number 0 or more"},
        BadCase{"Counter_Start=1.5",
                "line.ini [LineValues] Counter_Start: \"1.5\" is not a whole number 0 or more"},
        BadCase{"Counter_Start=99999999999999999999",
                "line.ini [LineValues] Counter_Start: \"99999999999999999999\" is not a whole "
                "number 0 or more"},
        BadCase{"Password=pw-{imei}",
                "line.ini [LineValues] Password: the MQTT password is never kept in a device's "
                "record: set it in the configuration file"},
        BadCase{"Serial_Number={sn}", "line.ini [LineValues] Serial_Number: [Device] says where "
                                      "a configuration file came from and is never written to a "
                                      "device"},
        BadCase{"ToolButton=1", "line.ini [LineValues] ToolButton: read at start-up only, never "
                                "written to a device"},
        BadCase{"Devce_ID=12345678", "line.ini [LineValues] Devce_ID: no profile key, "
                                     "Counter_Start or Counter_Name"},
        BadCase{"Threshold_Switch=01", "line.ini [LineValues] Threshold_Switch: no key of this "
                                       "model's configuration file"},
        BadCase{"Subscribe_Topic=s/{imei}",
                "line.ini [LineValues] Subscribe_Topic: also a column of the value table; give it "
                "in one place"}));

} // namespace
} // namespace kelsun
