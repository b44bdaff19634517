// Comparing what the pages show with what a device holds: the network contents, which a page may
// show as text while the device holds their bytes.

#include "device/ConfigCompare.h"
#include "GbkTestText.h"
#include "device/DeviceSession.h"
#include "view/ConfigFields.h"

#include <gtest/gtest.h>

namespace kelsun {
namespace {

constexpr std::size_t kHbContent = 7;
constexpr std::size_t kHbHex = 9;

struct Content {
    const char* shown;
    const char* held;
    bool differs;
};

class NetworkContent : public ::testing::TestWithParam<Content> {};

TEST_P(NetworkContent, ComparesAsItsBytesWhateverTheHexMode) {
    ProfileValues pages{ProfileSections()};
    ProfileValues device{ProfileSections()};
    pages.Set(ProfileSection::Network, kHbContent, GbkText(GetParam().shown));
    pages.Set(ProfileSection::Network, kHbHex, "0"_gbk);
    device.Set(ProfileSection::Network, kHbContent, GbkText(GetParam().held));
    device.Set(ProfileSection::Network, kHbHex, "1"_gbk);
    const auto differences = CompareConfigs(pages, device, DeviceType::Kt320);
    EXPECT_EQ(!differences.empty(), GetParam().differs);
    for (const ConfigDifference& difference : differences) {
        EXPECT_EQ(difference.field, "HBPkgContent");
    }
}

// " 9ff" is how a content typed as text ("\tÿ") is saved: AsciiToHexText's blank-padded digits.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkContent,
                         ::testing::Values(Content{"a1b2", "A1B2", false},
                                           Content{" 9ff", "09FF", false}, Content{"A1B", "", true},
                                           Content{"A1B2", "A1B3", true}));

} // namespace
} // namespace kelsun
