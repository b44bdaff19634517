/*
 * Checks how CConfigProfile turns INI text into values that are read by section and by the key's
 * zero-based position in the ProfileSections table. Most tests write a text to a temporary file,
 * load it through ProfileWith and then read single keys back as integer or as GBK text. The path
 * must be set, or the contents given, before a read, because reads answer from what was loaded at
 * that moment. Three results that look alike are kept apart: an integer 0 when no path is set or
 * the position lies outside the table, kMissing when a key has no value, and an empty text in both
 * cases.
 */
#include "config/ConfigProfile.h"
#include "GbkTestText.h"
#include "view/ConfigFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace kelsun {
namespace {

// Writes the profile text to a file of its own and removes it afterwards.
class ConfigProfileTest : public testing::Test {
protected:
    // Builds a path from the process id and the test's name, so tests running at once, in one
    // process or several, do not overwrite each other's file.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name(); // "Test/param" for parameterised tests
        // A name such as "ReadsAsIntegerAndText/plain" would otherwise point into a directory that
        // does not exist, and opening the file would fail. With the dash it stays one file name.
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = std::filesystem::temp_directory_path() /
                ("kelsun-profile-" + std::to_string(::getpid()) + "-" + name + ".ini");
    }
    // Removing a file that is not there is no error, so this also suits tests that wrote none or
    // removed it themselves.
    void TearDown() override { std::filesystem::remove(path_); }

    // Replaces the whole file. Binary mode keeps line ends and GBK bytes exactly as the test
    // spelled them, and the stream is closed before it is checked so that an error while flushing
    // also counts.
    void WriteFile(const std::string& text) {
        std::ofstream file(path_, std::ios::binary);
        file << text;
        file.close();
        EXPECT_TRUE(file.good()) << "cannot write " << path_;
    }

    // The file stays on disk after this returns, so a test can change it or set the same path
    // again. EXPECT is used because the ASSERT macros return without a value and do not compile in
    // a function that returns one.
    CConfigProfile ProfileWith(const std::string& text) {
        WriteFile(text);
        CConfigProfile profile{ProfileSections()};
        EXPECT_EQ(profile.SetPath(path_.string()), ProfileLoad::Loaded);
        return profile;
    }

    // Shared by the helpers and the tests; valid from SetUp on, though the file itself exists only
    // once WriteFile has run.
    std::filesystem::path path_;
};

// Guards the order of the keys in the table: a key inserted or moved there shifts the positions
// after it, and the reads below then return a neighbour's value.
TEST_F(ConfigProfileTest, EveryKeyOfTheLayoutIsFoundAtItsPosition) {
    const CConfigProfile profile = ProfileWith("[Basic]\r\n"
                                               "Modbus_Slave_Address=12\r\n"
                                               "Device_ID=12345678\r\n"
                                               "Protocol_BaudRate=2\r\n"
                                               "Protocol_DataBits=3\r\n"
                                               "Protocol_StopBits=4\r\n"
                                               "Protocol_ParityCheck=5\r\n"
                                               "WorkMode=6\r\n"
                                               "ToolButton=3962\r\n"
                                               "[Network]\r\n"
                                               "Network_Protocol=1\r\n"
                                               "Network_IP=10.0.0.1\r\n"
                                               "Network_PORT=502\r\n"
                                               "NetRegPkgSetting=1\r\n"
                                               "NetRegPkgContent=A1B2\r\n"
                                               "HBPkgPeriod=60\r\n"
                                               "HBPkgResponseProcess=2\r\n"
                                               "HBPkgContent=C3\r\n"
                                               "[MQTT]\r\n"
                                               "Client_ID=cid\r\n"
                                               "User=u\r\n"
                                               "Password=p\r\n"
                                               "Publish_Topic=pub\r\n"
                                               "Subscribe_Topic=sub\r\n"
                                               "Keep_Alive_Time=120\r\n"
                                               "Clear_Session=1\r\n"
                                               "[TransMode]\r\n"
                                               "UpDataFormat=1\r\n"
                                               "UpDataTimeStamp=1\r\n"
                                               "UpDataDevID=0\r\n"
                                               "UpDataFWVer=1\r\n"
                                               "DownDataProcess=3\r\n"
                                               "[PollCommand]\r\n"
                                               "Poll_Command1=0101\r\n"
                                               "Poll_Command6=0606\r\n"
                                               "[DeviceJSON]\r\n"
                                               "DEVICE_JSON3=513\r\n"
                                               "DEVICE_JSON8=65535\r\n"
                                               "[JSONTemplate]\r\n"
                                               "Poll_JSON_Template1=AA\r\n"
                                               "Poll_JSON_Template8=BB\r\n"
                                               "[Tools]\r\n"
                                               "RvKey=133457799BBCDFF1\r\n"
                                               "RvCounterConstant=5A\r\n");
    using S = ProfileSection;
    EXPECT_EQ(profile.ReadText(S::Basic, 0), "12"_gbk);
    EXPECT_EQ(profile.ReadText(S::Basic, 1), "12345678"_gbk);
    // These five keys hold their own position as value, from Protocol_BaudRate=2 to WorkMode=6, so
    // a shifted table shows up as a wrong number.
    for (std::size_t key = 2; key <= 6; ++key) {
        EXPECT_EQ(profile.ReadInt(S::Basic, key), static_cast<int>(key)) << key;
    }
    EXPECT_EQ(profile.ReadInt(S::Basic, 7), 3962);
    EXPECT_EQ(profile.ReadInt(S::Network, 0), 1);
    EXPECT_EQ(profile.ReadText(S::Network, 1), "10.0.0.1"_gbk);
    EXPECT_EQ(profile.ReadText(S::Network, 2), "502"_gbk);
    EXPECT_EQ(profile.ReadInt(S::Network, 3), 1);
    EXPECT_EQ(profile.ReadText(S::Network, 4), "A1B2"_gbk);
    EXPECT_EQ(profile.ReadText(S::Network, 5), "60"_gbk);
    EXPECT_EQ(profile.ReadInt(S::Network, 6), 2);
    EXPECT_EQ(profile.ReadText(S::Network, 7), "C3"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 0), "cid"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 1), "u"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 2), "p"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 3), "pub"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 4), "sub"_gbk);
    EXPECT_EQ(profile.ReadText(S::MQTT, 5), "120"_gbk);
    EXPECT_EQ(profile.ReadInt(S::MQTT, 6), 1);
    EXPECT_EQ(profile.ReadInt(S::TransMode, 0), 1);
    EXPECT_EQ(profile.ReadInt(S::TransMode, 1), 1);
    EXPECT_EQ(profile.ReadInt(S::TransMode, 2), 0);
    EXPECT_EQ(profile.ReadInt(S::TransMode, 3), 1);
    EXPECT_EQ(profile.ReadInt(S::TransMode, 4), 3);
    EXPECT_EQ(profile.ReadText(S::PollCommand, 0), "0101"_gbk);
    // Poll_Command2 is not in the text. A missing key reads as empty text, while an integer read
    // of one gives kMissing, as for DEVICE_JSON1 below.
    EXPECT_EQ(profile.ReadText(S::PollCommand, 1), ""_gbk);
    EXPECT_EQ(profile.ReadText(S::PollCommand, 5), "0606"_gbk);
    // Key names count from one and positions from zero, so DEVICE_JSON3 is position 2.
    EXPECT_EQ(profile.ReadInt(S::DeviceJSON, 2), 513);
    EXPECT_EQ(profile.ReadInt(S::DeviceJSON, 0), CConfigProfile::kMissing);
    // The largest 16-bit value has to come back as 65535; narrowed to a signed 16-bit number it
    // would be -1.
    EXPECT_EQ(profile.ReadInt(S::DeviceJSON, 7), 65535);
    EXPECT_EQ(profile.ReadText(S::JSONTemplate, 0), "AA"_gbk);
    EXPECT_EQ(profile.ReadText(S::JSONTemplate, 7), "BB"_gbk);
    EXPECT_EQ(profile.ReadText(S::Tools, ToolsKey::RvKey), "133457799BBCDFF1"_gbk);
    EXPECT_EQ(profile.ReadText(S::Tools, ToolsKey::RvCounterConstant), "5A"_gbk);
}

// Zero here means that there was nothing to ask, which differs from kMissing, where the key is
// known but the loaded text has no value for it.
TEST_F(ConfigProfileTest, EmptyPathAndKeysBeyondTheTableReadAsZero) {
    const CConfigProfile unset{ProfileSections()};
    EXPECT_EQ(unset.ReadInt(ProfileSection::Basic, 6), 0);
    EXPECT_EQ(unset.ReadText(ProfileSection::Basic, 0), ""_gbk);

    const CConfigProfile profile = ProfileWith("[TransMode]\nUpDataFormat=4\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::TransMode, 0), 4);
    // TransMode has the positions 0 to 4, so 5 is the first one beyond its table. The section
    // itself is in the file, which shows that the position alone decides.
    EXPECT_EQ(profile.ReadInt(ProfileSection::TransMode, 5), 0);
    EXPECT_EQ(profile.ReadText(ProfileSection::PollCommand, 6), ""_gbk);
    // The section count used as a section number is one past the last section; it has to give 0
    // and not index beyond the table.
    EXPECT_EQ(profile.ReadInt(static_cast<ProfileSection>(kProfileSectionCount), 0), 0);
}

// A path that was set but cannot be read counts as a file without keys: integers give kMissing,
// unlike the 0 of a profile whose path is empty.
TEST_F(ConfigProfileTest, MissingFileSectionOrKeyReadsAsMissing) {
    CConfigProfile noFile{ProfileSections()};
    noFile.SetPath(
        (std::filesystem::temp_directory_path() / "kelsun-no-such-dir/default.ini").string());
    EXPECT_EQ(noFile.ReadInt(ProfileSection::Basic, 7), CConfigProfile::kMissing);
    EXPECT_EQ(noFile.ReadText(ProfileSection::Basic, 0), ""_gbk);

    const CConfigProfile profile = ProfileWith("[Basic]\nWorkMode=1\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), CConfigProfile::kMissing);
    // The file exists but has no [Network] section, and the result is the same as for a missing
    // key in a section that is there.
    EXPECT_EQ(profile.ReadInt(ProfileSection::Network, 0), CConfigProfile::kMissing);
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 0), ""_gbk);
}

TEST_F(ConfigProfileTest, NamesMatchWithoutCaseAndBlanksAroundThem) {
    // The text opens with a UTF-8 byte order mark followed by blanks. Were the mark taken as part
    // of the line, [ basic ] would not be recognised and its keys would be lost.
    const CConfigProfile profile = ProfileWith("\xEF\xBB\xBF  [ basic ]  \r\n"
                                               "\tmodbus_slave_ADDRESS   =   12 \t\r\n"
                                               "PROTOCOL_BAUDRATE=3\r\n"
                                               "WorkMode\t=\t2\r\n"
                                               "[mqtt]\n"
                                               "client_id =  id with  inner  blanks  \n");
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 0), "12"_gbk);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 2), 3);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 2);
    // Blanks are cut at both ends of the value, but the double blanks between the words belong to
    // it and stay.
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 0), "id with  inner  blanks"_gbk);
}

TEST_F(ConfigProfileTest, FirstSectionAndFirstKeyWin) {
    // The second header differs in case, so it counts as a repetition only because section names
    // match without case. WorkMode has three candidates, 1, 2 and 3, and the first is taken.
    const CConfigProfile profile = ProfileWith("[Basic]\n"
                                               "WorkMode=1\n"
                                               "WorkMode=2\n"
                                               "[Network]\n"
                                               "Network_Protocol=1\n"
                                               "[BASIC]\n"
                                               "WorkMode=3\n"
                                               "ToolButton=3962\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 1);
    // Keys of a repeated section are not seen.
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), CConfigProfile::kMissing);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Network, 0), 1);
}

TEST_F(ConfigProfileTest, CommentsStrayLinesAndKeysOutsideSectionsAreSkipped) {
    // WorkMode=9 stands before any header and belongs to no section. The two lines starting with a
    // semicolon are skipped, one of them after leading blanks, and so is the line without an
    // equals sign.
    const CConfigProfile profile = ProfileWith("WorkMode=9\n"
                                               "[Basic]\n"
                                               ";WorkMode=5\n"
                                               "  ; ToolButton=3962\n"
                                               "just some words\n"
                                               "Device_ID=1234 ; trailing text is value\n"
                                               "WorkMode=2\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 2);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), CConfigProfile::kMissing);
    // A semicolon starts a comment only at the beginning of a line; after the equals sign it is
    // part of the value.
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 1), "1234 ; trailing text is value"_gbk);
}

// One raw value as written in the file, with what it must give when read as integer and as text.
struct ValueCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    const char* value;
    std::int32_t integer;
    const char* text;

    // GoogleTest finds this by argument lookup and prints the case's name in messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ProfileValueTest : public ConfigProfileTest, public testing::WithParamInterface<ValueCase> {};

// Clear_Session, position 6 of [MQTT], merely carries the value; the rules tested belong to
// reading, not to that key.
TEST_P(ProfileValueTest, ReadsAsIntegerAndText) {
    const ValueCase& c = GetParam();
    const CConfigProfile profile =
        ProfileWith(std::string("[MQTT]\r\nClear_Session=") + c.value + "\r\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::MQTT, 6), c.integer);
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 6), GbkText(c.text));
}

// An integer read takes the leading digits and stops at the first other character: "7abc" gives 7
// and "0x10" gives 0. One matching pair of outer quotes is removed before that, so ""x"" leaves
// "x" with its inner quotes, and blanks inside quotes survive. A value that is empty, also after
// its quotes are gone, counts as missing and not as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileValueTest,
    testing::Values(ValueCase{"plain", "1", 1, "1"}, ValueCase{"negative", "-5", -5, "-5"},
                    ValueCase{"digits_then_letters", "7abc", 7, "7abc"},
                    ValueCase{"letters", "abc", 0, "abc"},
                    ValueCase{"hex_is_not_read", "0x10", 0, "0x10"},
                    ValueCase{"empty_is_missing", "", CConfigProfile::kMissing, ""},
                    ValueCase{"double_quotes_stripped", "\"12\"", 12, "12"},
                    ValueCase{"single_quotes_stripped", "' a b '", 0, " a b "},
                    ValueCase{"one_pair_only", "\"\"x\"\"", 0, "\"x\""},
                    ValueCase{"unmatched_quote_kept", "\"12", 0, "\"12"},
                    ValueCase{"empty_quotes", "\"\"", CConfigProfile::kMissing, ""},
                    ValueCase{"gbk_bytes_kept", "\xC7\xE5\xC0\xED", 0, "\xC7\xE5\xC0\xED"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Text reads return at most 99 bytes, and a cut that would fall between the two bytes of a GBK
// character moves back to before it.
TEST_F(ConfigProfileTest, TextsAreCutWithoutSplittingADoubleByteCharacter) {
    std::string chinese;
    for (int k = 0; k < 60; ++k) {
        chinese += "\xD6\xD0"; // one GBK character, trail byte included
    }
    const CConfigProfile profile =
        ProfileWith("[MQTT]\nUser=" + std::string(150, 'A') + "\nPassword=A" + chinese +
                    "\nClient_ID=" + chinese + "\n");
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 1), GbkText(std::string(99, 'A')));
    // The optional third argument lowers the limit, here to 49; the 500 on the next line does not
    // raise it above 99.
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 1, 49), GbkText(std::string(49, 'A')));
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 1, 500), GbkText(std::string(99, 'A')));
    // The single A and 49 characters of two bytes make exactly 99 bytes, so the limit falls on a
    // character boundary.
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 2), GbkText("A" + chinese.substr(0, 98)));
    // Without the A, byte 99 would be the lead byte of the 50th character. It is dropped, which
    // leaves 98 bytes.
    EXPECT_EQ(profile.ReadText(ProfileSection::MQTT, 0), GbkText(chinese.substr(0, 98)));
}

// The file is read once, when the path is set: every later read looks the key up in what was
// read then (start-up read the file once per key, 50 times).
TEST_F(ConfigProfileTest, TheFileIsReadOnceWhenThePathIsSet) {
    CConfigProfile profile = ProfileWith("[Basic]\nWorkMode=1\nDevice_ID=abc\n");
    WriteFile("[Basic]\nWorkMode=2\nDevice_ID=xyz\n"); // the file changes afterwards
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 1);
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 1), "abc"_gbk);
    std::filesystem::remove(path_);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 1);

    // Setting the path again, even the same one, reads the file anew. It is gone by now, so the
    // old values must go too and not linger.
    EXPECT_EQ(profile.SetPath(path_.string()), ProfileLoad::Missing);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), CConfigProfile::kMissing);
}

TEST_F(ConfigProfileTest, AFileLargerThanOneMebibyteIsNotRead) {
    std::string text = "[Basic]\r\nWorkMode=2\r\n";
    // Pads the text with one long comment line to exactly kMaxFileBytes, the largest size that is
    // still read.
    text += std::string(CConfigProfile::kMaxFileBytes - text.size(), ';');
    CConfigProfile profile = ProfileWith(text);
    EXPECT_EQ(profile.SetPath(path_.string()), ProfileLoad::Loaded);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), 2);

    // One byte more is refused as a whole. The WorkMode loaded just before is dropped, and reads
    // answer as for a missing file while the path is kept.
    WriteFile(text + ";");
    EXPECT_EQ(profile.SetPath(path_.string()), ProfileLoad::TooLarge);
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 6), CConfigProfile::kMissing);
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 0), ""_gbk);
    EXPECT_EQ(profile.GetPath(), path_.string());
}

// A single value may be as long as the file: it is held whole, and cut only when read as text.
TEST_F(ConfigProfileTest, SetContentsTakesTheTextAsTheFile) {
    CConfigProfile profile{ProfileSections()};
    // No file can be read at this path, so the values below can come only from SetContents.
    profile.SetPath("/nonexistent/default.ini");
    // WorkMode=7 belongs to another section and Unknown is not in the table; neither may disturb
    // the keys of [Basic], even after a value of 100000 digits.
    std::string text =
        "[Other]\nWorkMode=7\n[Basic]\nUnknown=1\nWorkMode=" + std::string(100000, '9') +
        "\nDevice_ID=" + std::string(500, 'x') + "\n";
    profile.SetContents(text);
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 1), GbkText(std::string(99, 'x')));
    EXPECT_EQ(profile.ReadText(ProfileSection::Basic, 6), GbkText(std::string(99, '9')));
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), CConfigProfile::kMissing);
}

// An empty path also discards what was loaded, so ToolButton reads as 0 again, as in a profile
// whose path was never set, and not as kMissing.
TEST_F(ConfigProfileTest, SetPathReplacesThePath) {
    CConfigProfile profile = ProfileWith("[Basic]\nToolButton=3962\n");
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), 3962);
    profile.SetPath("");
    EXPECT_EQ(profile.GetPath(), "");
    EXPECT_EQ(profile.ReadInt(ProfileSection::Basic, 7), 0);
}

} // namespace
} // namespace kelsun
