/*
 * Writes small configuration files and value sets, then checks what the field rules make of them.
 * The field table is tested first: FindConfigField must give a row for a key, and FitsField must
 * judge a text by that row. CheckConfigFile, KeysOutside and UnstorableValues are then tested on
 * whole files or sets, and their results are read as the lines a user sees, through KeyAndValue,
 * KeyText and AllowedValues. Text destined for a file goes through a real temporary file, so the
 * reading rules take part in the result.
 */
#include "view/ConfigFileCheck.h"
#include "ConfigFileText.h"
#include "GbkTestText.h"
#include "config/ConfigProfile.h"
#include "config/ProfileValues.h"
#include "view/ConfigFields.h"
#include "view/PollCommandImage.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kelsun {
namespace {

using S = ProfileSection;

constexpr std::uint8_t kFirmware = kReportCountFirmware;

// The helper deletes its temporary file before it returns, so whatever a test reads from this
// profile afterwards comes from what was loaded, not from the disk.
CConfigProfile FileWith(const std::string& text) {
    return test::ConfigFileWith(text);
}

// A missing row is reported as a test failure, and an empty ConfigField is handed on, because
// dereferencing an empty optional would be undefined behaviour and could end the whole run.
ConfigField Field(S section, std::size_t key) {
    const std::optional<ConfigField> field = FindConfigField(section, key);
    EXPECT_TRUE(field.has_value());
    return field.value_or(ConfigField{});
}

// The cases sit in pairs around each limit. Numbers are tried at both ends and one step beyond,
// such as 247 and 248 or 65535 and 65536. Hex fields need whole bytes, so "A1B" fails, and their
// length counts in bytes: 58 digits are 29 bytes, one more than a poll entry of 28. A poll entry
// may be shorter than its area, but the first KT310Format key takes exactly 6 bytes. An empty text
// fits some keys and fails for others, so it has no common rule.
TEST(ConfigFieldsTest, ValuesFitTheirFieldsExactlyAsTheDeviceAndThePagesTakeThem) {
    const struct {
        S section;
        std::size_t key;
        // A std::string and not a C string, since one case carries a NUL in the middle. That case
        // passes its length, 5, because the literal alone would end at "ab" and fit.
        std::string value;
        bool fits;
    } cases[] = {
        {S::Basic, 0, "1", true},
        {S::Basic, 0, "247", true},
        {S::Basic, 0, "0", false},
        {S::Basic, 0, "248", false},
        {S::Basic, 0, "", false},
        {S::Basic, 0, "12x", false},
        {S::Basic, 1, "9331219A", true},
        {S::Basic, 1, "", true},
        {S::Basic, 1, "ZZZZ1234", false},
        {S::Basic, 1, "1234567", false},
        {S::Basic, 2, "6", true},
        {S::Basic, 2, "7", false},
        {S::Basic, 2, "99", false},
        {S::Basic, 2, "-1", false},
        {S::Basic, 2, "", false},
        {S::Basic, 3, "0", true},
        {S::Basic, 3, "9", false},
        {S::Basic, 5, "7", false},
        {S::Basic, 6, "2", true},
        {S::Basic, 6, "9", false},
        {S::Network, 0, "2", true},
        {S::Network, 0, "7", false},
        {S::Network, 1, "10.0.0.1", true},
        {S::Network, 1, "255.255.255.255", true},
        {S::Network, 1, "300.1.1.1", false},
        {S::Network, 1, "10.0.0", false},
        {S::Network, 1, "10.0.0.1:80", false},
        {S::Network, 1, "10.0.0.1.2", false},
        {S::Network, 1, "10..0.1", false},
        {S::Network, 1, "", false},
        {S::Network, 2, "65535", true},
        {S::Network, 2, "0", false},
        {S::Network, 2, "65536", false},
        {S::Network, 2, "99999999999", false},
        {S::Network, 4, "", true},
        {S::Network, 4, "A1B2", true},
        {S::Network, 4, "XYZ", false},
        {S::Network, 4, "A1B", false},
        {S::Network, 4, std::string(56, 'A'), true},
        {S::Network, 4, std::string(58, 'A'), false},
        {S::Network, 5, "0", true},
        {S::Network, 6, "3", true},
        {S::Network, 6, "9", false},
        {S::Network, 8, "1", true},
        {S::Network, 8, "", false},
        {S::MQTT, 0, std::string(58, 'c'), true},
        {S::MQTT, 0, std::string(59, 'c'), false},
        {S::MQTT, 0, std::string("ab\0cd", 5), false},
        {S::MQTT, 3, std::string(98, 't'), true},
        {S::MQTT, 3, std::string(99, 't'), false},
        {S::MQTT, 5, "65535", true},
        {S::MQTT, 6, "2", false},
        {S::TransMode, 1, "", true},
        {S::TransMode, 1, "1", true},
        {S::TransMode, 1, "2", false},
        {S::TransMode, 4, "99", false},
        {S::PollCommand, 0, "010300000002C40B", true},
        {S::PollCommand, 0, "hello world", false},
        {S::PollCommand, 0, "", false},
        {S::PollCommand, 0, std::string(58, '0'), false},
        {S::DeviceJSON, 0, "65535", true},
        {S::DeviceJSON, 0, "0", true},
        {S::DeviceJSON, 0, "70000", false},
        {S::DeviceJSON, 0, "", false},
        {S::JSONTemplate, 0, std::string(48, '0'), true},
        {S::JSONTemplate, 0, std::string(50, '0'), false},
        {S::KT310Format, 0, "000A01000000", true},
        {S::KT310Format, 0, "000A0100", false},
        {S::KT310Format, 0, "000A010000000000", false},
        {S::KT310Format, 1, std::string(20, '4'), true},
        {S::KT310Format, 1, std::string(22, '4'), false},
        {S::KT310Threshold, 0, "0101", true},
        {S::KT310Threshold, 0, "ZZ", false},
        {S::KT310Threshold, 0, "010101", false},
        {S::Device, 0, "anything", true},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a failure, so one run shows every wrong case, each
        // named by its key and value.
        EXPECT_EQ(FitsField(Field(c.section, c.key), GbkText(c.value)), c.fits)
            << KeyText({c.section, c.key}) << "=" << c.value;
    }
}

// Guards the match between the field table and the section list: a key added to a section without
// a row fails here by name.
TEST(ConfigFieldsTest, EveryKeyOfEveryFileSectionHasItsRow) {
    // The section number serves both as enum value and as index into ProfileSections(), so the
    // enum order must follow that list. Tools ends the loop, as it has no rows, which the last
    // line of the test confirms.
    for (std::size_t s = 0; s < static_cast<std::size_t>(S::Tools); ++s) {
        for (std::size_t k = 0; k < ProfileSections()[s].keys.size(); ++k) {
            const std::optional<ConfigField> field = FindConfigField(static_cast<S>(s), k);
            // ASSERT is needed because the next lines dereference the optional.
            ASSERT_TRUE(field.has_value()) << ProfileSections()[s].keys[k];
            EXPECT_EQ(field->section, static_cast<S>(s));
            EXPECT_EQ(field->key, k);
        }
    }
    EXPECT_FALSE(FindConfigField(S::Tools, 0).has_value());
}

// Three keys in the chosen sections hold bad values. Keep_Alive_Time=70000 is no problem here
// although it is too large, since MQTT is not among the sections checked; it must turn up in the
// list of outside keys instead. WorkMode=1 shows that a good value stays silent.
TEST(ConfigFileCheckTest, ReportsEveryBadValueOfTheModelsSectionsAndTheKeysItNeverWrites) {
    const CConfigProfile file = FileWith("[Basic]\r\nProtocol_BaudRate=99\r\nWorkMode=1\r\n"
                                         "ToolButton=3962\r\n"
                                         "[Network]\r\nNetwork_IP=300.1.1.1\r\n"
                                         "[MQTT]\r\nKeep_Alive_Time=70000\r\nUser=u\r\n"
                                         "[DeviceJSON]\r\nDEVICE_JSON1=70000\r\n"
                                         "[Device]\r\nModel=KT320\r\n");
    constexpr std::array<S, 3> kSections{S::Basic, S::Network, S::DeviceJSON};
    const std::vector<FieldProblem> problems = CheckConfigFile(file, kSections, kFirmware);
    // ASSERT stops the test when the count is wrong, since the lines below index the vector.
    ASSERT_EQ(problems.size(), 3U);
    EXPECT_EQ(KeyAndValue(problems[0]), "[Basic] Protocol_BaudRate=99"_gbk);
    EXPECT_EQ(AllowedValues(problems[0].field), "a list index 0-6");
    EXPECT_EQ(KeyAndValue(problems[1]), "[Network] Network_IP=300.1.1.1"_gbk);
    EXPECT_EQ(KeyAndValue(problems[2]), "[DeviceJSON] DEVICE_JSON1=70000"_gbk);
    EXPECT_EQ(AllowedValues(problems[2].field), "a whole number 0-65535");

    // Outside keys are those of sections not in the list, plus ToolButton, which is named although
    // Basic is listed. The Model key under Device is not named.
    const std::vector<ConfigKey> outside = KeysOutside(file, kSections);
    // The order is that of the key table, not of the file: User is key 1 and comes before
    // Keep_Alive_Time, key 5, though the file has them the other way round.
    const std::vector<ConfigKey> expected{{S::Basic, 7}, {S::MQTT, 1}, {S::MQTT, 5}};
    EXPECT_EQ(outside, expected);
}

// Every door shows these lines (the window's refusal list, kelsun-cli, the production line): the
// password is named with its value masked, the rest of the line as for any other key.
TEST(ConfigFileCheckTest, ARefusedPasswordIsNamedWithItsValueMasked) {
    // 6 letters, one control byte and 52 more letters make 59 bytes, one above the limit of 58.
    // The length is what refuses it.
    const std::string password = "Secret\x01" + std::string(52, 'p');
    // User is too long by the same one byte, so the two problems differ only in the key, and the
    // unmasked value of the first shows that the mask belongs to the password alone.
    const CConfigProfile file =
        FileWith("[MQTT]\r\nUser=" + std::string(59, 'u') + "\r\nPassword=" + password + "\r\n");
    constexpr std::array<S, 1> kSections{S::MQTT};
    const std::vector<FieldProblem> problems = CheckConfigFile(file, kSections, kFirmware);
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_EQ(KeyAndValue(problems[0]), GbkText("[MQTT] User=" + std::string(59, 'u')));
    // The mask has eight asterisks for this 59-byte password and again for the 7-byte one below,
    // so it doesn't give away the length.
    EXPECT_EQ(KeyAndValue(problems[1]), "[MQTT] Password=********"_gbk);
    EXPECT_EQ(AllowedValues(problems[1]), "a text of at most 58 bytes without NUL");

    ProfileValues values{ProfileSections()};
    // The explicit length 7 keeps the NUL and the "ret" after it. UnstorableValues builds its
    // lines apart from CheckConfigFile, so the masking is checked on that path too.
    values.Set(S::MQTT, kMqttPasswordKey, GbkText(std::string_view("Sec\0ret", 7)));
    const std::vector<FieldProblem> unstorable = UnstorableValues(values);
    ASSERT_EQ(unstorable.size(), 1U);
    EXPECT_EQ(KeyAndValue(unstorable[0]), "[MQTT] Password=********"_gbk);
}

// Four values are set and two must be named: a NUL and a line break can't be held by a line of the
// file. Vertical tab, form feed, outer blanks and quotes can, and must come back byte for byte.
TEST(ConfigFileCheckTest, AValueAFileCannotHoldIsNamedAndOneThatNeedsQuotesReadsBackAsSet) {
    ProfileValues values{ProfileSections()};
    values.Set(S::MQTT, 0, "ab\0cd"_gbk);
    values.Set(S::MQTT, 1, "line\r\nbreak"_gbk);
    values.Set(S::MQTT, 3, "\vtopic\f"_gbk);
    values.Set(S::MQTT, 4, " \"quoted\" "_gbk);
    const std::vector<FieldProblem> unstorable = UnstorableValues(values);
    ASSERT_EQ(unstorable.size(), 2U);
    // The NUL is shown as the four characters \x00, so the line stays readable and does not end
    // early.
    EXPECT_EQ(KeyAndValue(unstorable[0]), "[MQTT] Client_ID=ab\\x00cd"_gbk);
    EXPECT_EQ(KeyText(unstorable[1].where), "[MQTT] User");
    // Text() still writes a value that was named unstorable, with its line break left out. Were
    // the break kept, "break" would start a line of its own in the file.
    EXPECT_NE(values.Text().find("\r\nUser=linebreak\r\n"), std::string::npos);

    // The text written above is read back through a file, so this covers writing and reading
    // together: quotes added by one side must be removed by the other, and the quotes that belong
    // to the value must stay.
    const CConfigProfile file = FileWith(values.Text());
    EXPECT_EQ(file.ReadText(S::MQTT, 3, file.TextLimit()), "\vtopic\f"_gbk);
    EXPECT_EQ(file.ReadText(S::MQTT, 4, file.TextLimit()), " \"quoted\" "_gbk);
}

} // namespace
} // namespace kelsun
