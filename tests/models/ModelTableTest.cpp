#include "models/ModelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace kelsun {
namespace {

bool Plans(std::span<const PlannedPage> plan, int page) {
    return std::any_of(plan.begin(), plan.end(),
                       [page](const PlannedPage& planned) { return planned.page == page; });
}

bool Holds(std::span<const ProfileSection> sections, ProfileSection section) {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

class EveryModel : public ::testing::TestWithParam<DeviceType> {};

// A page written but never read would be written from whatever the window last showed; a page
// read but not saved would be lost from a file; a fitted tab outside the plans would show a page
// that nothing fills.
TEST_P(EveryModel, PlansAgreeWithEachOther) {
    const ModelDescriptor& model = ModelOf(GetParam());
    for (const PlannedPage& written : model.writes) {
        EXPECT_TRUE(Plans(model.reads, written.page))
            << model.name << " writes page " << written.page << " it never reads";
    }
    for (const PlannedPage& read : model.reads) {
        EXPECT_TRUE(Holds(model.fileSections, PageSections.at(static_cast<std::size_t>(read.page))))
            << model.name << " reads page " << read.page << " its file does not hold";
    }
    for (const FittedTab& tab : model.tabsFitted) {
        EXPECT_TRUE(Plans(model.reads, tab.page) && Plans(model.writes, tab.page))
            << model.name << " fits the tab of page " << tab.page << " outside its plans";
    }
    ASSERT_GE(model.writes.size(), 2U);
    EXPECT_EQ(model.writes[0].page, kPageBasic);
    EXPECT_EQ(model.writes[1].page, kPageNetwork);
}

TEST_P(EveryModel, IsFoundByItsTypeAndItsSimulatorName) {
    const ModelDescriptor& model = ModelOf(GetParam());
    EXPECT_EQ(model.type, GetParam());
    EXPECT_EQ(TypeFromCommandLineName(model.commandLineName), GetParam());
    EXPECT_FALSE(model.name.empty());
    EXPECT_FALSE(model.texts.product.empty());
}

// What the simulator puts in the identification and class registers identifies the same model.
TEST_P(EveryModel, SimulatedIdentityIdentifiesTheModel) {
    const ModelDescriptor& model = ModelOf(GetParam());
    const auto classHigh =
        static_cast<std::uint8_t>((model.deviceClass << kDeviceClassShift) | model.defaultPort);
    EXPECT_EQ(TypeFromIdentification(ProductCodeOf(model.type), {classHigh, model.sensorSeries}),
              GetParam());
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel,
                         ::testing::Values(DeviceType::Kt320, DeviceType::Kt310B,
                                           DeviceType::Kt310C, DeviceType::Rv, DeviceType::Rw),
                         [](const auto& info) {
                             std::string name(ModelOf(info.param).commandLineName);
                             return name;
                         });

TEST(ModelTable, ListsEveryModelOnce) {
    EXPECT_EQ(Models().size(), 5U);
}

// Class 2 is the KT310-C and class 4 the wireless sensors by their series, whatever the product
// code; class 0 and unknown series leave the product code to decide, known or not.
TEST(ModelTable, IdentificationDecidesByClassThenProductCode) {
    const std::array cases{
        std::tuple{0xC2, 0x00, 0x00, DeviceType::Kt320},
        std::tuple{0xC1, 0x01, 0x00, DeviceType::Kt310B},
        std::tuple{0xC2, 0x42, 0x00, DeviceType::Kt310C},
        std::tuple{0x55, 0x80, 0x01, DeviceType::Rv},
        std::tuple{0x55, 0x80, 0x00, DeviceType::Rw},
        std::tuple{0x55, 0x80, 0x02, static_cast<DeviceType>(0x55)},
        std::tuple{0xC5, 0x00, 0x00, static_cast<DeviceType>(0xC5)},
        std::tuple{0xC2, 0x20, 0x00, DeviceType::Kt320},
    };
    for (const auto& [product, high, low, type] : cases) {
        EXPECT_EQ(TypeFromIdentification(
                      static_cast<std::uint8_t>(product),
                      {static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low)}),
                  type)
            << std::hex << product << " " << high << " " << low;
    }
}

// A device the table does not know is read and written by its common pages only, and its tabs
// follow the work mode.
TEST(ModelTable, UnknownTypeHasTheCommonPagesOnly) {
    for (const DeviceType type : {DeviceType::None, static_cast<DeviceType>(0xC5)}) {
        const ModelDescriptor& model = ModelOf(type);
        ASSERT_EQ(model.reads.size(), 2U);
        ASSERT_EQ(model.writes.size(), 2U);
        EXPECT_TRUE(model.tabsFollowWorkMode);
        EXPECT_TRUE(model.texts.product.empty());
        EXPECT_TRUE(model.name.empty());
    }
}

TEST(ModelTable, ThresholdTabComesWithItsFirmware) {
    EXPECT_TRUE(FitsTab(DeviceType::Kt310C, kPageKt310, 0));
    EXPECT_FALSE(FitsTab(DeviceType::Kt310C, kPageKt310Threshold, kKt310ThresholdFirmware - 1));
    EXPECT_TRUE(FitsTab(DeviceType::Kt310C, kPageKt310Threshold, kKt310ThresholdFirmware));
    EXPECT_FALSE(FitsTab(DeviceType::Kt320, kPageKt310Threshold, kKt310ThresholdFirmware));
}

} // namespace
} // namespace kelsun
