// Value tables as users save them from spreadsheets and editors, and every refusal with the
// place it names.

#include "GbkTestText.h"
#include "LineTestKeys.h"
#include "line/DeviceValues.h"

#include "view/PollCommandImage.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelsun {
namespace {

// Every read in these tests passes this same value, so the outcome of a case depends on its bytes
// alone.
constexpr std::uint8_t kFirmware = kReportCountFirmware;

using ::testing::ElementsAre;

// Mirrors ValueRow in plain bytes, so an expected row can be written as string literals whatever
// encoding the input had.
struct Row {
    std::string key;
    std::vector<std::string> values;
    std::size_t line;

    // Equality covers the line as well as the cells, so a row with the right text under a wrong
    // line number fails the comparison.
    bool operator==(const Row&) const = default;
};

// The rows as their bytes, which the cases spell out.
std::vector<Row> Rows(const ValueTable& table) {
    std::vector<Row> rows;
    for (const ValueRow& row : table.rows) {
        std::vector<std::string> values;
        for (const GbkText& value : row.values) {
            values.push_back(value.Bytes());
        }
        // Moving is fine here: `values` is declared inside the loop, so the next row starts with a
        // fresh vector.
        rows.push_back({row.key.Bytes(), std::move(values), row.line});
    }
    return rows;
}

// Parses bytes straight from memory. The name given here is what the table reports as its own and
// what every expected message below begins with.
ValueTableRead Read(std::string_view bytes) {
    return ReadValueTable(bytes, "values.csv", GatewaySections(), kFirmware);
}

// `what` serves only to build the test's name, so two cases must still differ once their
// punctuation has been replaced by underscores.
struct GoodCase {
    const char* what;
    std::string bytes;
    ValueKey keyKind;
    // Value columns in header order. The key column is left out: the header "client_id, sn" gives
    // only kClientId here and sets keyKind to SerialNumber.
    std::vector<ConfigKey> columns;
    std::vector<Row> rows;
};

class GoodTable : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTable, GivesEveryRowInCodePage936) {
    const GoodCase& c = GetParam();
    const ValueTableRead read = Read(c.bytes);
    // Has to be an ASSERT, since the lines below dereference the table. A failure prints the
    // reader's problems, which tell why there is none.
    ASSERT_TRUE(read.table.has_value()) << ::testing::PrintToString(read.problems);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.table->name, "values.csv");
    EXPECT_EQ(read.table->keyKind, c.keyKind);
    EXPECT_EQ(read.table->columns, c.columns);
    EXPECT_EQ(Rows(*read.table), c.rows);
}

// 北京 as UTF-8 and as code page 936.
#define BEIJING_UTF8 "\xE5\x8C\x97\xE4\xBA\xAC"
// Macros rather than constants, because only literals join with their neighbours at compile time.
// Escapes are resolved before joining, so the text that follows cannot lengthen the last hex
// escape.
#define BEIJING_GBK "\xB1\xB1\xBE\xA9"

INSTANTIATE_TEST_SUITE_P(
    Tables, GoodTable,
    ::testing::Values(
        GoodCase{"utf8",
                 "IMEI,Device_ID,Publish_Topic\n861234567890123,0000ABCD," BEIJING_UTF8 "/up\n"
                 "861234567890124,,plain\n",
                 ValueKey::Imei,
                 {kDeviceId, kPublishTopic},
                 {{"861234567890123", {"0000ABCD", BEIJING_GBK "/up"}, 2},
                  {"861234567890124", {"", "plain"}, 3}}},
        GoodCase{"gbk",
                 "IMEI,Device_ID,Publish_Topic\r\n861234567890123,0000ABCD," BEIJING_GBK "/up",
                 ValueKey::Imei,
                 {kDeviceId, kPublishTopic},
                 {{"861234567890123", {"0000ABCD", BEIJING_GBK "/up"}, 2}}},
        GoodCase{"byte order mark, CRLF, names in any case, blank lines skipped",
                 "\xEF\xBB\xBF"
                 "client_id, sn \r\n\r\n" BEIJING_UTF8 "-1,S001\r\n\r\nc2,S002\r\n",
                 ValueKey::SerialNumber,
                 {kClientId},
                 {{"S001", {BEIJING_GBK "-1"}, 3}, {"S002", {"c2"}, 5}}},
        GoodCase{"quoted comma and quote",
                 "SN,Client_ID,Publish_Topic\n\"S,1\",\"a \"\"b\"\", c\",\"\"\n",
                 ValueKey::SerialNumber,
                 {kClientId, kPublishTopic},
                 {{"S,1", {"a \"b\", c", ""}, 2}}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so "quoted
        // comma and quote" becomes "quoted_comma_and_quote".
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // The cast matters because isalnum is undefined for a negative char other than EOF.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

// `bytes` and `problem` are std::string because the Poll_Command2 case joins its literals with a
// run of 50 zeros built at run time.
struct BadCase {
    std::string bytes;
    std::string problem; // the first one
};

class BadTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTable, IsRefusedNamingLineAndColumn) {
    const ValueTableRead read = Read(GetParam().bytes);
    EXPECT_FALSE(read.table.has_value());
    // Stops the test before front() is called on an empty vector.
    ASSERT_FALSE(read.problems.empty());
    // Only the first problem is compared, so a case may raise further ones without failing.
    EXPECT_EQ(read.problems.front(), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BadTable,
    ::testing::Values(
        BadCase{"IMEI,Device_ID\n861234567890123,0000ABCD\n861234567890124,12G45678\n",
                "values.csv line 3, column Device_ID: \"12G45678\" is not exactly 8 hex digits, "
                "or empty"},
        BadCase{"IMEI,Modbus_Slave_Address\n1,248\n",
                "values.csv line 2, column Modbus_Slave_Address: \"248\" is not a whole number "
                "1-247"},
        BadCase{"IMEI,Client_ID\n1,a\n2,b\n1,c\n",
                "values.csv line 4, column IMEI: \"1\" is also the key of line 2"},
        BadCase{"SN,Client_ID\n,a\n", "values.csv line 2, column SN: no key: the cell is empty"},
        BadCase{"IMEI,Client_ID\n1,a,b\n", "values.csv line 2: 3 cells where the header has 2"},
        BadCase{"IMEI,Client_ID\n1\n", "values.csv line 2: 1 cell where the header has 2"},
        BadCase{"IMEI,Clinet_ID\n1,a\n",
                "values.csv line 1, column Clinet_ID: no key of this model's configuration file"},
        // A key of the KT310-C's file, which a gateway's file does not have.
        BadCase{"IMEI,Report_Head\n1,00\n",
                "values.csv line 1, column Report_Head: no key of this model's configuration "
                "file"},
        // Entries are judged by their page, as in the configuration file.
        BadCase{"IMEI,Poll_Command2\n1,012CFF" + std::string(50, '0') + "\n",
                "values.csv line 2, column Poll_Command2: \"012CFF" + std::string(50, '0') +
                    "\" is not a value the 主动指令 page writes (it refuses this one: "
                    "上报频次应为0到10之间的整数，请重新设置！)"},
        BadCase{"IMEI,Client_ID,client_id\n1,a,b\n",
                "values.csv line 1, column client_id: repeats column 2"},
        BadCase{"Client_ID\na\n", "values.csv line 1: no key column: one column must be named "
                                  "IMEI or SN"},
        BadCase{"IMEI,SN\n1,2\n", "values.csv line 1, column SN: a second key column: the table "
                                  "is keyed by IMEI or by SN, not both"},
        BadCase{"IMEI,Password\n1,secret\n",
                "values.csv line 1, column Password: the MQTT password is never kept in a "
                "device's record: set it in the configuration file"},
        BadCase{"IMEI,Model\n1,KT320\n",
                "values.csv line 1, column Model: [Device] says where a configuration file came "
                "from and is never written to a device"},
        BadCase{"IMEI,ToolButton\n1,3962\n",
                "values.csv line 1, column ToolButton: read at start-up only, never written to a "
                "device"},
        BadCase{"IMEI,Client_ID\n1,\"open\n2,b\n",
                "values.csv line 2: the quote opened on line 2 is never closed"},
        BadCase{"IMEI,Client_ID\n1,\"a\"b\n",
                "values.csv line 2: cell 2 goes on after its closing quote"},
        BadCase{"IMEI,Client_ID\n1,\"two\nlines\"\n",
                "values.csv line 2, column Client_ID: a line break or NUL, which a configuration "
                "file cannot hold"},
        BadCase{"\xEF\xBB\xBFIMEI,Client_ID\n1,smile \xF0\x9F\x98\x80\n",
                "values.csv line 2, column Client_ID: \"smile \xF0\x9F\x98\x80\" holds a "
                "character code page 936 (GBK) lacks"},
        BadCase{"\xEF\xBB\xBFIMEI,Client_ID\n1,\xD6\xD0\n",
                "values.csv line 2, column Client_ID: no valid UTF-8, yet the file begins as "
                "UTF-8"},
        BadCase{"", "values.csv: empty: a header row naming the columns is needed"},
        BadCase{"IMEI,Client_ID\r\n\r\n", "values.csv: no rows below the header"}));

TEST(ValueTable, ListsEveryProblemUpToFifty) {
    std::string bytes = "IMEI,Device_ID,Colour\n";
    // Keys run from 100 to 159, all different, so each of these rows adds just one problem, its
    // Device_ID. The unknown column is reported once for the header, not again for every "red".
    for (int i = 0; i < 60; ++i) {
        bytes += std::to_string(100 + i) + ",XYZ,red\n";
    }
    // This row's Device_ID is good, so the repeated key 100 is its only problem. That makes 1 + 60
    // + 1 = 62 in all.
    bytes += "100,0000ABCD,blue\n";
    const ValueTableRead read = Read(bytes);
    // 50 problems and one closing entry that counts the remaining 62 - 50 = 12.
    ASSERT_EQ(read.problems.size(), 51U);
    EXPECT_EQ(read.problems[0], "values.csv line 1, column Colour: no key of this model's "
                                "configuration file");
    // An unknown column does not end the reading: the rows are still checked, and their problems
    // follow the header's.
    EXPECT_EQ(read.problems[1], "values.csv line 2, column Device_ID: \"XYZ\" is not exactly 8 "
                                "hex digits, or empty");
    // 60 bad values, a repeated key and an unknown column: 50 shown.
    EXPECT_EQ(read.problems.back(), "\xE2\x80\xA6 and 12 more");
}

TEST(ValueTable, FindsARowByItsKey) {
    const ValueTableRead read = Read("SN,Client_ID\nS1,a\nS2,b\n");
    ASSERT_TRUE(read.table.has_value());
    // Find gives a null pointer for an absent key, so this must hold before the next line
    // dereferences it.
    ASSERT_NE(read.table->Find("S2"_gbk), nullptr);
    EXPECT_EQ(read.table->Find("S2"_gbk)->values, std::vector<GbkText>{"b"_gbk});
    // Keys are matched with their case, unlike the column names in the header.
    EXPECT_EQ(read.table->Find("s2"_gbk), nullptr);
    EXPECT_EQ(read.table->Find(""_gbk), nullptr);
}

// Gives each test an empty folder of its own, named after the test, so tests of this fixture do
// not meet each other's files.
class ValueTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kelsun-line-values-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left behind.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(ValueTableFile, IsReadAndNamedByItsFileName) {
    const std::filesystem::path path = folder_ / "batch 7.csv";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is read. Binary mode keeps the line breaks as written.
    std::ofstream(path, std::ios::binary) << "IMEI,Device_ID\n1,0000ABCD\n2,NOPE\n";
    const ValueTableRead read = ReadValueTableFile(path, GatewaySections(), kFirmware);
    // The message carries the bare file name, without the folder.
    EXPECT_THAT(read.problems, ElementsAre("batch 7.csv line 3, column Device_ID: \"NOPE\" is not "
                                           "exactly 8 hex digits, or empty"));
}

TEST_F(ValueTableFile, TooLargeOrMissingIsRefusedWithoutReadingIt) {
    // One byte above the limit, and the size is the only problem reported: the content is not
    // judged as well.
    EXPECT_THAT(Read(std::string(kMaxValueTableBytes + 1, 'a')).problems,
                ElementsAre("values.csv: larger than 16 MiB, which is no table of devices"));

    const std::filesystem::path path = folder_ / "huge.csv";
    // The file has to exist before resize_file can stretch it.
    std::ofstream(path, std::ios::binary) << "IMEI,Device_ID\n";
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40); // sparse: a terabyte of nothing
    // The size must be checked before the content is loaded; reading first would ask for a
    // terabyte of memory.
    EXPECT_THAT(ReadValueTableFile(path, GatewaySections(), kFirmware).problems,
                ElementsAre("huge.csv: larger than 16 MiB, which is no table of devices"));

    const ValueTableRead missing =
        ReadValueTableFile(folder_ / "none.csv", GatewaySections(), kFirmware);
    EXPECT_FALSE(missing.table.has_value());
    ASSERT_EQ(missing.problems.size(), 1U);
    // Only the file name at the front is fixed by this test; the reason after it is left open and
    // printed on failure.
    EXPECT_TRUE(missing.problems[0].starts_with("none.csv: ")) << missing.problems[0];
}

} // namespace
} // namespace kelsun
