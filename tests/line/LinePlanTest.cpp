// A line is checked whole before any station starts: every problem of its file, value table,
// templates, ports and record place is named, and a line with any of them gets no plan.

#include "line/LinePlan.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

// The smallest file these tests take as good: a model and one value. The refusal cases overwrite
// it or add to it, so a change here reaches them too.
const std::string kLineFile = "[Device]\r\nModel=KT320\r\n[Basic]\r\nDevice_ID=0A0B0C0D\r\n";

class LinePlanTest : public ::testing::Test {
protected:
    // A parameterized test has a slash in its name, so dir_ can be two folders deep.
    // create_directories makes both levels, which create_directory would not.
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }

    // Each call writes line.ini anew and leaves the value table unset. The ports are mere names:
    // no device is set up behind them, and the good line still gets its plan.
    LineOptions Options(const std::string& file = kLineFile) const {
        LineOptions options;
        options.configFile = Write("line.ini", file);
        options.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
        options.recordPlace = (dir_ / "records.sqlite").string();
        return options;
    }

    fs::path dir_ = fs::temp_directory_path() /
                    ("kelsun-plan-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(LinePlanTest, AGoodLineGetsItsPlan) {
    LineOptions options =
        Options(kLineFile + "[LineValues]\r\nClient_ID=dev-{counter:04}\r\nCounter_Start=5\r\n");
    options.valuesFile = Write("values.csv", "SN,Network_PORT\nSN01,5001\n");

    const LinePreparation preparation = PrepareLine(options);

    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(preparation.problems.empty()) << preparation.problems.front();
    ASSERT_NE(preparation.plan, nullptr);
    const LinePlan& plan = *preparation.plan;
    EXPECT_EQ(plan.model, DeviceType::Kt320);
    // The plan keeps the file's text unchanged, with its line ends and the [LineValues] section.
    EXPECT_EQ(plan.fileText, kLineFile + "[LineValues]\r\nClient_ID=dev-{counter:04}\r\n"
                                         "Counter_Start=5\r\n");
    ASSERT_TRUE(plan.table.has_value());
    // Table and counter are named after their files without the folder, as the counter name below
    // shows too.
    EXPECT_EQ(plan.table->name, "values.csv");
    EXPECT_EQ(plan.table->rows.size(), 1U);
    EXPECT_TRUE(plan.templates.UsesCounter());
    EXPECT_EQ(plan.templates.counterStart, 5);
    EXPECT_EQ(plan.templates.counterName, "line.ini");
}

// One way to spoil a good line. The function is a plain pointer, so the lambdas in the table
// cannot capture and get all they need as arguments.
struct Refusal {
    const char* name;
    // Changes the good line's options into the bad one.
    void (*spoil)(LineOptions& options, const fs::path& dir);
    // Each a part of a problem, in order.
    std::vector<std::string> problems;
};

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const Refusal kRefusals[] = {
    {"NoPorts",
     [](LineOptions& options, const fs::path&) { options.ports.clear(); },
     {"no port given"}},
    {"APortTwice",
     [](LineOptions& options, const fs::path&) { options.ports.push_back("/dev/ttyUSB0"); },
     {"port /dev/ttyUSB0 given twice"}},
    {"NoFile",
     [](LineOptions& options, const fs::path& dir) {
         options.configFile = (dir / "missing.ini").string();
     },
     {"cannot read the configuration file"}},
    {"ATooLargeFile",
     [](LineOptions& options, const fs::path&) {
         // The padding alone is 1024 * 1024 = 1048576 bytes, so the good text before it takes the
         // file over the limit by its own length.
         WriteFile(options.configFile, kLineFile + std::string(1024 * 1024, ';'));
     },
     {"line.ini is larger than 1048576 bytes"}},
    {"NoModel",
     [](LineOptions& options, const fs::path&) {
         // The key is there but empty, which gets another message than the unknown name in the
         // next case.
         WriteFile(options.configFile, "[Device]\r\nModel=\r\n[Basic]\r\nDevice_ID=0A0B0C0D\r\n");
     },
     {"Model= is empty: a line must know which model it writes"}},
    {"AnUnknownModel",
     [](LineOptions& options, const fs::path&) {
         WriteFile(options.configFile, "[Device]\r\nModel=KT999\r\n");
     },
     {"Model= names no model this program knows"}},
    // Every bad value of the file and of the table at once, so that one round of fixing does.
    {"BadValuesInFileAndTable",
     [](LineOptions& options, const fs::path& dir) {
         // Problems do not follow the order of the file: Modbus_Slave_Address stands after
         // Device_ID here but is expected first. The table's problems come after those of the
         // file.
         WriteFile(options.configFile,
                   "[Device]\r\nModel=KT320\r\n[Basic]\r\nDevice_ID=0A0B0C0G\r\n"
                   "Modbus_Slave_Address=300\r\n");
         options.valuesFile = (dir / "values.csv").string();
         WriteFile(options.valuesFile, "IMEI,Device_ID\n861,0000000X\n");
     },
     {"[Basic] Modbus_Slave_Address=300 is not", "[Basic] Device_ID=0A0B0C0G is not",
      "values.csv line 2, column Device_ID"}},
    {"AMissingTable",
     [](LineOptions& options, const fs::path& dir) {
         options.valuesFile = (dir / "none.csv").string();
     },
     {"none.csv"}},
    {"ATemplateForAnotherModel",
     [](LineOptions& options, const fs::path&) {
         WriteFile(options.configFile, kLineFile + "[LineValues]\r\nReport_Head={imei}\r\n");
     },
     {"Report_Head"}},
    {"AnUnreachableRecordPlace",
     [](LineOptions& options, const fs::path& dir) {
         // The parent folder does not exist, so the store cannot be created there. This shows that
         // the record place is tried during preparation, before a station starts.
         options.recordPlace = (dir / "no-folder" / "records.sqlite").string();
     },
     {"records.sqlite"}},
    {"NoRecordPlace",
     [](LineOptions& options, const fs::path&) { options.recordPlace.clear(); },
     {"no place for the records given"}},
};

class LinePlanRefusal : public LinePlanTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LinePlanRefusal, NamesEveryProblemAndGivesNoPlan) {
    LineOptions options = Options();
    // Runs after Options has written the good file, so that a case can overwrite it. Cases that
    // only change the options leave the file good.
    GetParam().spoil(options, dir_);

    const LinePreparation preparation = PrepareLine(options);

    EXPECT_EQ(preparation.plan, nullptr);
    std::string all;
    for (const std::string& problem : preparation.problems) {
        all += problem + "\n";
    }
    // The exact count rules out further problems that a case did not expect. It is an ASSERT
    // because the loop below uses the same index for both lists.
    ASSERT_EQ(preparation.problems.size(), GetParam().problems.size()) << all;
    for (std::size_t i = 0; i < GetParam().problems.size(); ++i) {
        EXPECT_NE(preparation.problems[i].find(GetParam().problems[i]), std::string::npos) << all;
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, LinePlanRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelsun
