// The system calls behind kelsun-cli, run alike on Linux and (as .exe files) under Wine: saving
// files and port names.

#include "cli/CliPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kelsun {
namespace {

class SavedFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kelsun-cli-platform-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const char* name) const { return (folder_ / name).string(); }

    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Nothing but the files saved: no temporary left behind.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder_;
};

TEST_F(SavedFile, IsWrittenAndReplacedWholeWithItsBytesUnchanged) {
    const std::string path = Path("device.ini");
    const std::string first = "[Device]\r\nname=\xD6\xD0\r\n";
    ASSERT_EQ(SaveFile(path, first, FileMode::Shared, Existing::Refuse).error, "");
    EXPECT_EQ(Read(path), first);

    ASSERT_EQ(SaveFile(path, "short", FileMode::OwnerOnly, Existing::Replace).error, "");
    EXPECT_EQ(Read(path), "short");
    EXPECT_EQ(FileCount(), 1U);
}

TEST_F(SavedFile, RefusedWhenItExistsLeavesTheOldOneAlone) {
    const std::string path = Path("backup.ini");
    ASSERT_EQ(SaveFile(path, "old", FileMode::Shared, Existing::Refuse).error, "");
    const SaveResult refused = SaveFile(path, "new", FileMode::Shared, Existing::Refuse);
    EXPECT_NE(refused.error, "");
    EXPECT_TRUE(refused.nameTaken) << "a taken name is told apart, so a caller can pick another";
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FileCount(), 1U);
}

TEST_F(SavedFile, InAFolderThatDoesNotExistSaysWhy) {
    const std::string path = Path("missing/device.ini");
    const SaveResult refused = SaveFile(path, "x", FileMode::Shared, Existing::Replace);
    EXPECT_NE(refused.error, "");
    EXPECT_FALSE(refused.nameTaken);
    EXPECT_EQ(FileCount(), 0U);
}

TEST(SerialPortPath, OpensTheSystemsDevicePath) {
#ifdef _WIN32
    EXPECT_EQ(SerialPortPath("COM5"), "\\\\.\\COM5");
    EXPECT_EQ(SerialPortPath("\\\\.\\COM12"), "\\\\.\\COM12");
#else
    EXPECT_EQ(SerialPortPath("/dev/ttyUSB0"), "/dev/ttyUSB0");
#endif
}

} // namespace
} // namespace kelsun
