// Comparing what the pages show with what a device holds.

#include "device/ConfigCompare.h"
#include "device/DeviceSession.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

constexpr std::size_t kHbPeriod = 5;
constexpr std::size_t kHbContent = 7;
constexpr std::size_t kHbHex = 9;
constexpr std::size_t kUser = 1;

TEST(ConfigCompare, ListsEachDifferingKeyWithItsPageAndBothValues) {
    ProfileValues pages;
    ProfileValues device;
    pages.Set(ProfileSection::Network, kHbPeriod, "90");
    device.Set(ProfileSection::Network, kHbPeriod, "60");
    pages.Set(ProfileSection::MQTT, kUser, "u");
    pages.Set(ProfileSection::Basic, 0, "1");
    device.Set(ProfileSection::Basic, 0, "1");
    const auto differences = CompareConfigs(pages, device, DeviceTypeCode::Kt320);
    ASSERT_EQ(differences.size(), 2U);
    EXPECT_EQ(differences[0].pageIndex, 1);
    EXPECT_EQ(differences[0].key, "HBPkgPeriod");
    EXPECT_EQ(differences[0].pages, "90");
    EXPECT_EQ(differences[0].device, "60");
    EXPECT_EQ(differences[1].key, "User");
    EXPECT_EQ(differences[1].device, std::nullopt);
}

TEST(ConfigCompare, OnlyTheSectionsOfTheDeviceTypeCount) {
    ProfileValues pages;
    pages.Set(ProfileSection::MQTT, kUser, "u");
    EXPECT_TRUE(CompareConfigs(pages, ProfileValues(), DeviceTypeCode::Kt310C).empty());
    EXPECT_EQ(CompareConfigs(pages, ProfileValues(), DeviceTypeCode::Rw).size(), 1U);
}

struct Content {
    const char* shown;
    const char* held;
    bool differs;
};

class NetworkContent : public ::testing::TestWithParam<Content> {};

// A content compares as the bytes it stands for; how the page shows it is no setting.
TEST_P(NetworkContent, ComparesAsItsBytes) {
    ProfileValues pages;
    ProfileValues device;
    pages.Set(ProfileSection::Network, kHbContent, GetParam().shown);
    pages.Set(ProfileSection::Network, kHbHex, "0");
    device.Set(ProfileSection::Network, kHbContent, GetParam().held);
    device.Set(ProfileSection::Network, kHbHex, "1");
    EXPECT_EQ(!CompareConfigs(pages, device, DeviceTypeCode::Kt320).empty(), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkContent,
                         ::testing::Values(Content{"a1b2", "A1B2", false},
                                           Content{" 9ff", "09FF", false}, Content{"A1B", "", true},
                                           Content{"A1B2", "A1B3", true}));

} // namespace
} // namespace kelsun
