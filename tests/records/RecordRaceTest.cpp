// Two processes on one record database race for 1000 counter values and 1000 table rows; no
// value may reach both.
#include "records/RecordStore.h"

#include "records/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>

namespace kelsun {
namespace {

using test::BackEnd;

constexpr int kRows = 1000;

struct Taken {
    std::multiset<long long> counters;
    std::set<int> rows;
};

Taken ReadTaken(const std::string& path) {
    Taken taken;
    std::ifstream in(path);
    std::string kind;
    long long value = 0;
    while (in >> kind >> value) {
        if (kind == "counter") {
            taken.counters.insert(value);
        } else {
            taken.rows.insert(static_cast<int>(value));
        }
    }
    return taken;
}

class RecordRaceTest : public ::testing::TestWithParam<BackEnd> {};

TEST_P(RecordRaceTest, TwoProcessesNeverTakeTheSameValue) {
    test::TestDatabase database;
    const auto where = database.Make(GetParam());
    if (where.empty()) {
        GTEST_SKIP() << database.Skipped();
    }
    // The schema is made before the race, as a line's first station does.
    ASSERT_TRUE(OpenRecordStore(where).Ok());

    const std::string outputs[] = {::testing::TempDir() + "race-a-" + std::to_string(getpid()),
                                   ::testing::TempDir() + "race-b-" + std::to_string(getpid())};
    FILE* racers[2] = {};
    for (int i = 0; i < 2; ++i) {
        const auto command = std::string("'") + KELSUN_RECORDS_RACE_HELPER + "' '" + where +
                             "' device-" + std::to_string(i) + " " + std::to_string(kRows) + " " +
                             std::to_string(i * kRows / 2) + " '" + outputs[i] + "'";
        racers[i] = popen(command.c_str(), "w");
        ASSERT_NE(racers[i], nullptr);
    }
    for (FILE* racer : racers) {
        std::fputs("go\n", racer);
        std::fflush(racer);
    }
    for (FILE* racer : racers) {
        const int status = pclose(racer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    const Taken a = ReadTaken(outputs[0]);
    const Taken b = ReadTaken(outputs[1]);
    std::remove(outputs[0].c_str());
    std::remove(outputs[1].c_str());
    EXPECT_EQ(a.counters.size(), kRows / 2U);
    EXPECT_EQ(b.counters.size(), kRows / 2U);
    std::set<long long> counters(a.counters.begin(), a.counters.end());
    counters.insert(b.counters.begin(), b.counters.end());
    ASSERT_EQ(counters.size(), static_cast<std::size_t>(kRows)) << "a counter value went to both";
    EXPECT_EQ(*counters.begin(), 1);
    EXPECT_EQ(*counters.rbegin(), kRows);

    std::set<int> rows(a.rows.begin(), a.rows.end());
    rows.insert(b.rows.begin(), b.rows.end());
    EXPECT_EQ(a.rows.size() + b.rows.size(), rows.size()) << "a row went to both";
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kRows)) << "a row went to neither";
    // Which process wins which rows is up to the scheduler: on a loaded machine one may claim
    // them all before the other starts, which is no fault; what must hold is the above.
}

INSTANTIATE_TEST_SUITE_P(BackEnds, RecordRaceTest,
                         ::testing::Values(BackEnd::Sqlite, BackEnd::Postgres),
                         [](const auto& info) { return test::BackEndName(info.param); });

} // namespace
} // namespace kelsun
