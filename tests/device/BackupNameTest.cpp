#include "device/BackupName.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// The window and kelsun-cli name backups alike; a serial number never reaches outside the folder.
TEST(BackupName, KeepsPlainCharactersAndReplacesTheRest) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 14;
    time.tm_hour = 10;
    time.tm_min = 15;
    time.tm_sec = 7;
    EXPECT_EQ(BackupFileName("SNkt320-0001_a", time), "SNkt320-0001_a-20261214-101507.ini");
    EXPECT_EQ(BackupFileName("../x/y\\z:\xB2", time), "___x_y_z__-20261214-101507.ini");
    EXPECT_EQ(BackupFileName("", time), "device-20261214-101507.ini");
    // A later attempt, when the name is taken, is told apart by its counter.
    EXPECT_EQ(BackupFileName("SN1", time, 1), "SN1-20261214-101507.ini");
    EXPECT_EQ(BackupFileName("SN1", time, 12), "SN1-20261214-101507-12.ini");
}

} // namespace
} // namespace kelsun
