/*
 * Runs the record store through its public interface on both SQLite and PostgreSQL, with a fresh
 * database for each test. An attempt is begun, completed and then read back through the CSV
 * export, which is compared as text, so a stepping clock and a fixed sample make the output
 * predictable. Counters, row claims and the question whether an IMEI has passed are checked by
 * their return values. Two further tests need only SQLite files: one provokes failures to open,
 * the other opens new files from many threads at once.
 */
#include "records/RecordStore.h"

#include "records/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>

namespace kelsun {
namespace {

using namespace std::chrono_literals;
using test::BackEnd;

// Each reading of the clock is one second after the last, from 2026-12-14 08:00:00 UTC.
Clock SteppingClock() {
    // The time lives behind a shared pointer, so copies of the returned function advance one
    // common clock. A store reopened with the same clock therefore continues from the last reading
    // instead of starting again at 08:00:00.
    auto next = std::make_shared<std::chrono::system_clock::time_point>(
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 8h);
    return [next] {
        const auto now = *next;
        *next += 1s;
        return now;
    };
}

// Only the IMEI varies between attempts, since that is what the tests search for.
AttemptStart SampleAttempt(const std::string& imei) {
    AttemptStart start;
    start.station = "station 1";
    start.port = "/dev/ttyUSB0";
    start.model = "KT310-B";
    start.firmware = "V2.03";
    start.imei = imei;
    start.serialNumber = "SN0001";
    start.iccid = "89860012345678901234";
    start.configFileName = "line.ini";
    // The export shows the SHA-256 of these contents, not the contents themselves.
    start.configFileContents = "abc";
    // The export lists the pairs in this order, one to a line, so swapping them changes the
    // expected text.
    start.deviceValues = {{"Device_ID", "D-0001"}, {"Client_ID", "client-0001"}};
    return start;
}

// Column order and the CRLF line end are part of what the tests compare. An export without
// attempts is exactly this header.
const std::string kHeader =
    "id,started,finished,station,port,model,firmware,imei,serial_number,iccid,"
    "config_file,config_sha256,device_values,result,failure_reason,duration_ms\r\n";
// SHA-256 of "abc".
const std::string kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

class RecordStoreTest : public ::testing::TestWithParam<BackEnd> {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies can use
    // store_ without checking it.
    void SetUp() override {
        where_ = database_.Make(GetParam());
        if (where_.empty()) {
            GTEST_SKIP() << database_.Skipped();
        }
        store_ = Open();
        ASSERT_NE(store_, nullptr);
    }

    // Callable while another store is open on the same database, which gives a second connection
    // to it. On failure it records a test failure and hands back the value as it is, so a caller
    // that goes on must check for null.
    std::unique_ptr<RecordStore> Open() {
        auto opened = OpenRecordStore(where_, clock_);
        EXPECT_TRUE(opened.Ok()) << opened.error;
        return std::move(opened.value);
    }

    std::string Exported(RecordStore& store) {
        std::ostringstream out;
        const auto exported = store.ExportCsv(out);
        EXPECT_TRUE(exported.Ok()) << exported.error;
        return out.str();
    }

    // EXPECT is used because the fatal ASSERT macros work only in functions that return void, and
    // this one has to return the id.
    std::int64_t Begin(const AttemptStart& start) {
        const auto begun = store_->BeginAttempt(start);
        EXPECT_TRUE(begun.Ok()) << begun.error;
        return begun.value;
    }

    // Declared first so that it is destroyed last: the store closes its connection before the
    // temporary folder is removed.
    test::TestDatabase database_;
    std::string where_;
    Clock clock_ = SteppingClock();
    std::unique_ptr<RecordStore> store_;
};

// Beginning reads the clock once and completing reads it once more, hence 08:00:00 and 08:00:01.
// Opening and exporting must not read it, or these times would shift. The duration is the 1234 ms
// passed in, not the second between the two readings.
TEST_P(RecordStoreTest, AttemptIsWrittenBeforeAndCompletedAfter) {
    const auto id = Begin(SampleAttempt("860000000000001"));
    EXPECT_EQ(Exported(*store_),
              kHeader +
                  "1,2026-12-14T08:00:00.000Z,,station 1,/dev/ttyUSB0,KT310-B,V2.03,"
                  "860000000000001,SN0001,89860012345678901234,line.ini," +
                  kAbcSha256 + ",\"Device_ID=D-0001\nClient_ID=client-0001\n\",interrupted,,\r\n");

    const auto completed = store_->CompleteAttempt(id, AttemptResult::Passed, "", 1234ms);
    ASSERT_TRUE(completed.Ok()) << completed.error;
    EXPECT_EQ(Exported(*store_),
              kHeader +
                  "1,2026-12-14T08:00:00.000Z,2026-12-14T08:00:01.000Z,station 1,"
                  "/dev/ttyUSB0,KT310-B,V2.03,860000000000001,SN0001,"
                  "89860012345678901234,line.ini," +
                  kAbcSha256 + ",\"Device_ID=D-0001\nClient_ID=client-0001\n\",passed,,1234\r\n");
}

TEST_P(RecordStoreTest, CompletionIsRefusedUnlessTheRowIsBeingWritten) {
    const auto id = Begin(SampleAttempt("860000000000001"));
    // Writing is no final result. The refusal must leave the row open, since the next line
    // completes it.
    EXPECT_FALSE(store_->CompleteAttempt(id, AttemptResult::Writing, "", 1ms).Ok());
    ASSERT_TRUE(store_->CompleteAttempt(id, AttemptResult::Failed, "no answer", 1ms).Ok());

    const auto again = store_->CompleteAttempt(id, AttemptResult::Passed, "", 2ms);
    EXPECT_FALSE(again.Ok());
    EXPECT_NE(again.error.find("no such attempt is being written"), std::string::npos)
        << again.error;
    // An id that was never handed out is refused like a finished one, and the export below shows
    // that the first result survived the refused attempts.
    EXPECT_FALSE(store_->CompleteAttempt(id + 100, AttemptResult::Passed, "", 2ms).Ok());
    EXPECT_NE(Exported(*store_).find(",failed,no answer,1\r\n"), std::string::npos);
}

TEST_P(RecordStoreTest, RowLeftWritingReadsInterruptedAfterReopenAndALateCompletionStillLands) {
    const auto left = Begin(SampleAttempt("860000000000001"));
    // The id is dropped on purpose: this row stays open to the end, while the first one is
    // completed late.
    Begin(SampleAttempt("860000000000002"));
    store_.reset(); // the station's process ends without completing either

    auto reopened = Open();
    ASSERT_NE(reopened, nullptr);
    const auto csv = Exported(*reopened);
    EXPECT_NE(csv.find("860000000000001,SN0001"), std::string::npos);
    EXPECT_EQ(csv.find("writing"), std::string::npos) << csv;
    std::size_t interrupted = 0;
    // Counts the matches one by one, resuming one character past each hit. Two are expected, one
    // for each row left open.
    for (auto at = csv.find(",interrupted,"); at != std::string::npos;
         at = csv.find(",interrupted,", at + 1)) {
        ++interrupted;
    }
    EXPECT_EQ(interrupted, 2U) << csv;

    // The id came from the store that is gone, so it must stay valid across connections.
    ASSERT_TRUE(reopened->CompleteAttempt(left, AttemptResult::Passed, "", 5ms).Ok());
    EXPECT_TRUE(reopened->HasPassed("860000000000001").value);
}

TEST_P(RecordStoreTest, HasPassedOnlyForAPassedRowOfThatImei) {
    const auto failed = Begin(SampleAttempt("860000000000001"));
    ASSERT_TRUE(store_->CompleteAttempt(failed, AttemptResult::Failed, "wrong model", 1ms).Ok());
    Begin(SampleAttempt("860000000000002"));
    const auto passed = Begin(SampleAttempt("860000000000003"));
    ASSERT_TRUE(store_->CompleteAttempt(passed, AttemptResult::Passed, "", 1ms).Ok());
    // A passed attempt without an IMEI prepares the empty case below, where the answer must still
    // be no.
    const auto withoutImei = Begin(SampleAttempt(""));
    ASSERT_TRUE(store_->CompleteAttempt(withoutImei, AttemptResult::Passed, "", 1ms).Ok());

    // One IMEI failed, one is unfinished and one passed. The fourth is a 14-digit prefix of the
    // others, so a prefix match instead of an exact one would show up here.
    const struct {
        const char* imei;
        bool passed;
    } cases[] = {{"860000000000001", false},
                 {"860000000000002", false},
                 {"860000000000003", true},
                 {"86000000000000", false},
                 {"", false}};
    for (const auto& c : cases) {
        const auto found = store_->HasPassed(c.imei);
        ASSERT_TRUE(found.Ok()) << found.error;
        EXPECT_EQ(found.value, c.passed) << "IMEI \"" << c.imei << "\"";
    }
}

// Commas, quotes and line breaks each force a field into quotes, and inner quotes are doubled. The
// device values are quoted even with a single pair, because each pair ends in a line feed. The
// CRLF inside the failure reason is kept as it is.
TEST_P(RecordStoreTest, ExportQuotesFieldsThatNeedIt) {
    auto start = SampleAttempt("860000000000001");
    start.station = "站 1, 左";
    start.configFileName = "a \"quoted\" name.ini";
    start.deviceValues = {{"Publish_Topic", "温度/1"}};
    const auto id = Begin(start);
    ASSERT_TRUE(store_
                    ->CompleteAttempt(id, AttemptResult::Failed,
                                      "页面 MQTT, 字段 \"Client_ID\"\r\n未写入", 7ms)
                    .Ok());

    EXPECT_EQ(Exported(*store_),
              kHeader +
                  "1,2026-12-14T08:00:00.000Z,2026-12-14T08:00:01.000Z,\"站 1, 左\","
                  "/dev/ttyUSB0,KT310-B,V2.03,860000000000001,SN0001,"
                  "89860012345678901234,\"a \"\"quoted\"\" name.ini\"," +
                  kAbcSha256 +
                  ",\"Publish_Topic=温度/1\n\",failed,"
                  "\"页面 MQTT, 字段 \"\"Client_ID\"\"\r\n未写入\",7\r\n");
}

// The key alone decides about the password, in any of the three spellings and even with an empty
// value. Pairs are exported as key=value lines, so an equals sign in a key or a line break in a
// value would make them ambiguous.
TEST_P(RecordStoreTest, DeviceValuesThatCannotBeRecordedAreRefusedAndNothingIsWritten) {
    const struct {
        const char* key;
        const char* value;
        const char* says;
    } cases[] = {{"Password", "secret", "MQTT password"},
                 {"password", "secret", "MQTT password"},
                 {"PASSWORD", "", "MQTT password"},
                 {"A=B", "x", "cannot be recorded"},
                 {"Device_ID", "two\nlines", "cannot be recorded"}};
    for (const auto& c : cases) {
        auto start = SampleAttempt("860000000000001");
        // The bad pair follows two good ones, so one unacceptable pair has to reject the attempt
        // as a whole.
        start.deviceValues.emplace_back(c.key, c.value);
        const auto begun = store_->BeginAttempt(start);
        EXPECT_FALSE(begun.Ok()) << c.key;
        EXPECT_NE(begun.error.find(c.says), std::string::npos) << begun.error;
        // The message may name the problem but must not repeat the value.
        EXPECT_EQ(begun.error.find("secret"), std::string::npos) << begun.error;
    }
    EXPECT_EQ(Exported(*store_), kHeader);
}

TEST_P(RecordStoreTest, CounterStartsWhereAskedAndEachNameCountsOnItsOwn) {
    EXPECT_EQ(store_->TakeCounter("device id", 1000).value, 1000);
    EXPECT_EQ(store_->TakeCounter("device id", 1000).value, 1001);
    EXPECT_EQ(store_->TakeCounter("client", -5).value, -5);
    // The start counts only the first time; a reopened store goes on where the last one left.
    EXPECT_EQ(Open()->TakeCounter("device id", 1).value, 1002);
    // The start of 0 is ignored because this counter already exists: it goes from -5 to -4,
    // untouched by the three values taken under the other name.
    EXPECT_EQ(store_->TakeCounter("client", 0).value, -4);
}

// The steps build on each other, so their order matters. A claim belongs to table and key
// together, which is why A01 is free again in other.csv. A row held by another device is a normal
// answer of false, whereas an empty device name is an error.
TEST_P(RecordStoreTest, RowIsClaimedForOneDeviceOnly) {
    const struct {
        const char* table;
        const char* key;
        const char* device;
        bool claimed;
    } steps[] = {
        {"devices.csv", "A01", "860000000000001", true},
        {"devices.csv", "A01", "860000000000001", true}, // the same device again, after a failure
        {"devices.csv", "A01", "860000000000002", false},
        {"devices.csv", "A02", "860000000000002", true},
        {"other.csv", "A01", "860000000000002", true}};
    for (const auto& step : steps) {
        const auto claimed = store_->ClaimRow(step.table, step.key, step.device);
        ASSERT_TRUE(claimed.Ok()) << claimed.error;
        EXPECT_EQ(claimed.value, step.claimed)
            << step.table << " " << step.key << " " << step.device;
    }
    EXPECT_FALSE(store_->ClaimRow("devices.csv", "A03", "").Ok());
}

// Each test runs once per back end; where the PostgreSQL server is not available, its half is
// skipped by SetUp.
INSTANTIATE_TEST_SUITE_P(BackEnds, RecordStoreTest,
                         ::testing::Values(BackEnd::Sqlite, BackEnd::Postgres),
                         [](const auto& info) { return test::BackEndName(info.param); });

// What cannot be opened says what and where, and never shows a password.
TEST(RecordStoreOpenTest, FailuresSayWhatAndWhere) {
    test::TestDatabase database;
    const auto file = database.Make(BackEnd::Sqlite);
    // Only the temporary folder is wanted here: Make returns a path inside it, and cutting at the
    // last slash leaves the folder.
    const auto folder = file.substr(0, file.rfind('/'));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything opens it.
    std::ofstream(folder + "/garbage.sqlite") << std::string(4096, 'x');
    {
        // Uses SQLite directly to plant a database whose schema version is higher than the store
        // accepts.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/newer.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                     "INSERT INTO schema_version VALUES (99)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // SQLite does not create missing folders, so the first path cannot be opened. In the
    // PostgreSQL case the host is a path, which libpq takes as the folder of a Unix socket, so no
    // network is involved. Its password is what the check for "secret" below looks for.
    const struct {
        std::string where;
        std::string says;
    } cases[] = {
        {folder + "/missing/records.sqlite", folder + "/missing/records.sqlite: cannot open"},
        {folder, folder + ": cannot"},
        {folder + "/garbage.sqlite", "garbage.sqlite: cannot"},
        {folder + "/newer.sqlite", "schema version 99 is newer"},
        {"postgresql://kelsun:secret@/records?host=" + folder + "/no-server&connect_timeout=2",
         "PostgreSQL database records on " + folder + "/no-server:"},
        {"", "no record database given"},
    };
    for (const auto& c : cases) {
        const auto opened = OpenRecordStore(c.where);
        EXPECT_FALSE(opened.Ok()) << c.where;
        EXPECT_EQ(opened.value, nullptr);
        EXPECT_NE(opened.error.find(c.says), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find("secret"), std::string::npos) << opened.error;
    }
}

// Every station opens its own store at the start of a line: several connections switching one
// new file to the write-ahead log at the same moment must all open it.
TEST(RecordStoreOpenTest, StationsOpeningANewFileAtOnceAllOpenIt) {
    // Twenty rounds, each with a new file name, because only the first opening of a file has to
    // set it up.
    test::TestDatabase database;
    const auto file = database.Make(BackEnd::Sqlite);
    const auto folder = file.substr(0, file.rfind('/'));
    constexpr int kRounds = 20;
    constexpr std::size_t kStations = 8;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = folder + "/new-" + std::to_string(round) + ".sqlite";
        std::array<std::string, kStations> errors;
        // The latch releases the threads together once the eighth has arrived; otherwise the early
        // ones could finish before the late ones start.
        std::latch start(kStations);
        {
            // The inner scope joins the threads when the array is destroyed, so the errors are
            // read only after the last one is written.
            std::array<std::jthread, kStations> stations;
            for (std::size_t i = 0; i < kStations; ++i) {
                // The index is captured by value because the loop changes it while threads run.
                // Each thread writes only its own slot, so no lock is needed.
                stations[i] = std::jthread([&, i] {
                    start.arrive_and_wait();
                    errors[i] = OpenRecordStore(path).error;
                });
            }
        }
        for (const std::string& error : errors) {
            EXPECT_EQ(error, "") << path;
        }
    }
}

} // namespace
} // namespace kelsun
