#pragma once

#include "config/ConfigProfile.h"
#include "view/ConfigFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kelsun::test {

// `text` as a configuration file on disk, read by the configuration-file rules as the window and
// kelsun-cli read one; each test process its own file, since the tests of a run go on at once.
inline CConfigProfile ConfigFileWith(const std::string& text) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kelsun-file-" + std::to_string(::getpid()) + "-" + info->name() + ".ini");
    std::ofstream(path, std::ios::binary) << text;
    CConfigProfile file{ProfileSections()};
    file.UseConfigFileRules();
    EXPECT_EQ(file.SetPath(path.string()), ProfileLoad::Loaded);
    std::filesystem::remove(path);
    return file;
}

} // namespace kelsun::test
