#include "device/ConfigReader.h"

#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/PageReads.h"
#include "monitor/TrafficLog.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/PageTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {
namespace {

using PageRead = bool (*)(DeviceSession&);

struct PlannedRead {
    int page;
    PageRead read;
};

bool ReadSelectedDeviceJson(DeviceSession& session) {
    return ReadDeviceJson(session,
                          session.view.Page(kPageJson).ComboIndex(DeviceJsonControl::IndexList));
}

bool ReadSelectedJsonTemplate(DeviceSession& session) {
    return ReadJsonTemplates(
        session, session.view.Page(kPageJsonTemplate).ComboIndex(JsonTemplateControl::IndexList));
}

// The reporting-format page decides which of its controls it shows from what was read.
bool ReadAndShowKt310Format(DeviceSession& session) {
    if (!ReadKT310Format(session)) {
        return false;
    }
    session.view.ShowKt310Format();
    return true;
}

constexpr std::array<PlannedRead, 2> kCommonReads{{
    {kPageBasic, ReadBasic},
    {kPageNetwork, ReadNetwork},
}};
constexpr std::array<PlannedRead, 5> kGatewayReads{{
    {kPageTransMode, ReadTransMode},
    {kPageMqtt, ReadMqtt},
    {kPagePollCmd, ReadPollCommands},
    {kPageJson, ReadSelectedDeviceJson},
    {kPageJsonTemplate, ReadSelectedJsonTemplate},
}};
constexpr std::array<PlannedRead, 2> kKt310CReads{{
    {kPageKt310, ReadAndShowKt310Format},
    {kPageKt310Threshold, ReadKT310Threshold},
}};
constexpr std::array<PlannedRead, 1> kRvReads{{
    {kPagePollCmd, ReadPollCommands},
}};

struct TypePlan {
    std::uint8_t type;
    std::span<const PlannedRead> reads;
};
constexpr std::array<TypePlan, 5> kTypePlans{{
    {DeviceTypeCode::Kt310B, kGatewayReads},
    {DeviceTypeCode::Kt320, kGatewayReads},
    {DeviceTypeCode::Rw, kGatewayReads},
    {DeviceTypeCode::Kt310C, kKt310CReads},
    {DeviceTypeCode::Rv, kRvReads},
}};

std::vector<PlannedRead> PlanFor(std::uint8_t type) {
    std::vector<PlannedRead> plan(kCommonReads.begin(), kCommonReads.end());
    const auto typePlan = std::find_if(kTypePlans.begin(), kTypePlans.end(),
                                       [type](const TypePlan& p) { return p.type == type; });
    if (typePlan != kTypePlans.end()) {
        plan.insert(plan.end(), typePlan->reads.begin(), typePlan->reads.end());
    }
    return plan;
}

struct CodedRead {
    PageReadCode code;
    int page;
    bool (*read)(DeviceSession&, int item);
};
constexpr std::array<CodedRead, 8> kCodedReads{{
    {kReadBasic, kPageBasic, [](DeviceSession& s, int) { return ReadBasic(s); }},
    {kReadNetwork, kPageNetwork, [](DeviceSession& s, int) { return ReadNetwork(s); }},
    {kReadMqtt, kPageMqtt, [](DeviceSession& s, int) { return ReadMqtt(s); }},
    {kReadTransMode, kPageTransMode, [](DeviceSession& s, int) { return ReadTransMode(s); }},
    {kReadPollCmd, kPagePollCmd, [](DeviceSession& s, int) { return ReadPollCommands(s); }},
    {kReadJson, kPageJson, ReadDeviceJson},
    {kReadJsonTemplate, kPageJsonTemplate, ReadJsonTemplates},
    {kReadKt310Format, kPageKt310, [](DeviceSession& s, int) { return ReadAndShowKt310Format(s); }},
}};

} // namespace

void ReadAll(DeviceSession& session) {
    EnterConfigMode(session.operation);
    const std::vector<PlannedRead> plan = PlanFor(session.deviceType);
    const int steps = static_cast<int>(plan.size());
    for (int step = 0; step < steps; ++step) {
        const PlannedRead& planned = plan[static_cast<std::size_t>(step)];
        session.operation.progress.Report(step + 1, steps,
                                          TabCaptions[static_cast<std::size_t>(planned.page)]);
        if (!planned.read(session)) {
            return;
        }
    }
    session.view.UpdatePageTabs();
    if (!session.report.Failed()) {
        session.operation.log.LogStatus("OK");
    }
}

void ReadPage(DeviceSession& session, PageReadCode code, int item) {
    EnterConfigMode(session.operation);
    const auto coded = std::find_if(kCodedReads.begin(), kCodedReads.end(),
                                    [code](const CodedRead& r) { return r.code == code; });
    if (coded != kCodedReads.end()) {
        session.operation.progress.Report(1, 1, TabCaptions[static_cast<std::size_t>(coded->page)]);
        if (!coded->read(session, item)) {
            return;
        }
    }
    session.view.UpdatePageTabs();
}

} // namespace kelsun
