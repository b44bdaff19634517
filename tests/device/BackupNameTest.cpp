#include "device/BackupName.h"
#include "GbkTestText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kelsun {
namespace {

std::tm Noon() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mday = 1;
    time.tm_hour = 12;
    return time;
}

// The window and kelsun-cli name backups alike; a serial number never reaches outside the folder.
TEST(BackupName, KeepsPlainCharactersAndReplacesTheRest) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 14;
    time.tm_hour = 10;
    time.tm_min = 15;
    time.tm_sec = 7;
    EXPECT_EQ(BackupFileName("SNkt320-0001_a"_gbk, time), "SNkt320-0001_a-20261214-101507.ini");
    EXPECT_EQ(BackupFileName("../x/y\\z:\xB2"_gbk, time), "___x_y_z__-20261214-101507.ini");
    EXPECT_EQ(BackupFileName(""_gbk, time), "device-20261214-101507.ini");
    // A later attempt, when the name is taken, is told apart by its counter.
    EXPECT_EQ(BackupFileName("SN1"_gbk, time, 1), "SN1-20261214-101507.ini");
    EXPECT_EQ(BackupFileName("SN1"_gbk, time, 12), "SN1-20261214-101507-12.ini");
}

// Taken names cost only the next try; any other failure ends saving at once, with its reason.
TEST(BackupName, SavingTakesTheFirstFreeNameAndStopsAtAnyOtherFailure) {
    const std::set<std::string> taken{"SN1-20260101-120000.ini", "SN1-20260101-120000-2.ini"};
    std::vector<std::string> tried;
    const auto create = [&](const std::string& name) {
        tried.push_back(name);
        return taken.contains(name) ? NewFileResult{"File exists", true} : NewFileResult{};
    };
    const BackupSaved saved = SaveBackupUnderFreeName("SN1"_gbk, Noon(), create);
    EXPECT_EQ(saved.fileName, "SN1-20260101-120000-3.ini");
    EXPECT_TRUE(saved.error.empty());
    EXPECT_FALSE(saved.allNamesTaken);
    EXPECT_EQ(tried.size(), 3U);

    tried.clear();
    const BackupSaved refused =
        SaveBackupUnderFreeName("SN1"_gbk, Noon(), [&](const std::string& n) {
            tried.push_back(n);
            return NewFileResult{"Permission denied", false};
        });
    EXPECT_EQ(refused.error, "Permission denied");
    EXPECT_EQ(refused.fileName, "SN1-20260101-120000.ini");
    EXPECT_EQ(tried.size(), 1U);

    const BackupSaved full = SaveBackupUnderFreeName("SN1"_gbk, Noon(), [](const std::string&) {
        return NewFileResult{"File exists", true};
    });
    EXPECT_TRUE(full.allNamesTaken);
    EXPECT_EQ(full.fileName, "SN1-20260101-120000-" + std::to_string(kMostBackupNames) + ".ini");
}

} // namespace
} // namespace kelsun
