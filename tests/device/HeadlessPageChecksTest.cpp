// The command-line tool's pages refuse what the window's pages refuse, with the same message, and
// send nothing of a refused page.
#include "FakeSessionFixture.h"
#include "GbkTestText.h"

#include "device/ConfigWriter.h"
#include "device/HeadlessPages.h"
#include "models/PageTable.h"
#include "view/ListPageControls.h"
#include "view/NetworkControls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelsun::testing {
namespace {

struct RefusalCase {
    int page;
    int controlId;
    const char* text;
    // The message as "caption: text"; nothing when the page is written.
    std::optional<std::string> message;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << "page " << c.page << " control " << c.controlId << " \"" << c.text << '"';
}

const std::string kAddressRefused =
    "JSON设备: 设备地址(16进制)须为1到2位十六进制数字，请重新输入！";
const std::string kReportCountRefused = "上报频次错误！: 正确范围大于0，小于等于255";

class HeadlessPageChecksTest : public FakeSessionFixture,
                               public ::testing::WithParamInterface<RefusalCase> {
protected:
    HeadlessPageChecksTest() {
        // Identified on whichever port the model's pages write to.
        for (std::uint8_t port = 0; port < DeviceConfig::kPortCount; ++port) {
            state_.record.SetCOM_NO(port);
            state_.record.SetModbus_Slave_Address(1);
        }
        state_.record.SetCOM_NO(0);
    }

    HeadlessPages pages_{state_.record, state_.deviceType};
    DeviceSession headless_{operation_, state_, pages_};
};

TEST_F(HeadlessPageChecksTest, ContentsStartInHexFormAsOnTheWindowsNetworkPage) {
    const PageAccess& network = pages_.Page(kPageNetwork);
    EXPECT_TRUE(network.Checked(NetworkControl::RegistrationHexBox));
    EXPECT_TRUE(network.Checked(NetworkControl::HeartbeatHexBox));
}

TEST_P(HeadlessPageChecksTest, ARefusedFieldSendsNothingOfItsPage) {
    const RefusalCase& c = GetParam();
    state_.deviceType = c.page >= kPageKt310 ? DeviceType::Kt310C : DeviceType::Kt320;
    pages_.AttachKt310Record(true);
    pages_.Page(kPageKt310).SetText(Kt310Control::CollectPeriodEdit, "300"_gbk);
    pages_.Page(c.page).SetText(c.controlId, GbkText(c.text));

    WritePrepared(headless_, c.page, pages_.PreparePageWrite(c.page));

    EXPECT_EQ(headless_.report.Has(FailedAction::Refusal), c.message.has_value());
    EXPECT_EQ(line_.Written().empty(), c.message.has_value());
    EXPECT_EQ(pages_.Messages(), c.message ? std::vector{*c.message} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    EveryPageThatChecksItsFields, HeadlessPageChecksTest,
    ::testing::Values(
        // Read leniently: 0x00 (the broadcast) and 0x01 (a non-hex character counting 32).
        RefusalCase{kPageJson, DeviceJsonControl::AddressEdit, "", kAddressRefused},
        RefusalCase{kPageJson, DeviceJsonControl::AddressEdit, "G1", kAddressRefused},
        RefusalCase{kPageJson, DeviceJsonControl::AddressEdit, "1A", std::nullopt},
        RefusalCase{kPageJsonTemplate, JsonTemplateControl::RegisterEdit, "1G",
                    "JSON模板: 寄存器地址只能输入十六进制数字0-9、A-F，请重新输入！"},
        RefusalCase{kPageJsonTemplate, JsonTemplateControl::RegisterEdit, "1F", std::nullopt},
        // The message says above 0; the count was written as 0.
        RefusalCase{kPageKt310, Kt310Control::ReportCountEdit, "0", kReportCountRefused},
        RefusalCase{kPageKt310, Kt310Control::ReportCountEdit, "", kReportCountRefused},
        RefusalCase{kPageKt310, Kt310Control::ReportCountEdit, "255", std::nullopt},
        // The record's limits are 0 to 0: an empty limit was written as 0, a lower limit above
        // the upper one as typed.
        RefusalCase{kPageKt310Threshold, Kt310ThresholdControl::TemperatureLowerEdit, "",
                    "阈值上报: 温度阈值下限(度)应为-128到127之间的整数，请重新设置！"},
        RefusalCase{kPageKt310Threshold, Kt310ThresholdControl::TemperatureLowerEdit, "1",
                    "阈值上报: 温度阈值下限(度)不能大于温度阈值上限(度)，请重新设置！"},
        RefusalCase{kPageKt310Threshold, Kt310ThresholdControl::TemperatureLowerEdit, "-1",
                    std::nullopt}));

} // namespace
} // namespace kelsun::testing
