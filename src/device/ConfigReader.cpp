/*
 * Reads settings from the device page by page, either the model's whole plan or the one page a
 * request code names. Both entry points switch configuration mode on, find the page's read
 * function in a shared table and give up at the first read that returns false. The tab set is
 * recomputed only when no read failed, since what was read can change which tabs apply.
 * Configuration mode is left on afterwards.
 */
#include "device/ConfigReader.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/PageReads.h"
#include "models/ModelTable.h"
#include "monitor/TrafficLog.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {
namespace {

// The reporting-format page decides which of its controls it shows from what was read.
bool ReadAndShowKt310Format(DeviceSession& session) {
    if (!ReadKT310Format(session)) {
        return false;
    }
    session.view.ShowKt310Format();
    return true;
}

// One row serves two lookups: ReadPage searches by request code, ReadWholePage by page index. The
// reads that take no item are wrapped in lambdas that drop it, so that every row has the same
// signature.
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
    {kReadPollCommand, kPagePollCommand, [](DeviceSession& s, int) { return ReadPollCommands(s); }},
    {kReadJson, kPageJson, ReadDeviceJson},
    {kReadJsonTemplate, kPageJsonTemplate, ReadJsonTemplates},
    {kReadKt310Format, kPageKt310, [](DeviceSession& s, int) { return ReadAndShowKt310Format(s); }},
}};

// The read all of a page: the list pages read the entry their list shows.
bool ReadWholePage(DeviceSession& session, int page) {
    // The two JSON pages need the entry currently selected in their list, and the threshold page
    // has no row in the table, so these three are handled before the table is searched.
    switch (page) {
    case kPageJson:
        return ReadDeviceJson(
            session, session.view.Page(kPageJson).ComboIndex(DeviceJsonControl::IndexList));
    case kPageJsonTemplate:
        return ReadJsonTemplates(
            session,
            session.view.Page(kPageJsonTemplate).ComboIndex(JsonTemplateControl::IndexList));
    case kPageKt310Threshold:
        return ReadKT310Threshold(session);
    default:
        break;
    }
    const auto coded = std::find_if(kCodedReads.begin(), kCodedReads.end(),
                                    [page](const CodedRead& r) { return r.page == page; });
    // A page without a row counts as read, so it does not end the plan. The item 0 has no effect,
    // because the reads that use an item were dealt with in the switch.
    return coded == kCodedReads.end() || coded->read(session, 0);
}

} // namespace

void ReadAll(DeviceSession& session, OkLine okLine) {
    EnterConfigMode(session.operation);
    // The plan is fixed before the first read. A read that changes the firmware or the tabs
    // therefore cannot alter the step count: with seven pages taking part, progress runs from 1 of
    // 7 to 7 of 7.
    std::vector<int> plan;
    for (const PlannedPage& planned : ModelOf(session.deviceType).reads) {
        if (PageTakesPart(planned, session.view.HasTab(planned.page),
                          session.record.GetFirmware())) {
            plan.push_back(planned.page);
        }
    }
    const int steps = static_cast<int>(plan.size());
    for (int step = 0; step < steps; ++step) {
        const int page = plan[static_cast<std::size_t>(step)];
        session.operation.progress.Report(step + 1, steps,
                                          TabCaptions[static_cast<std::size_t>(page)]);
        if (!ReadWholePage(session, page)) {
            return;
        }
    }
    session.view.UpdatePageTabs();
    // The report is checked as well, because it can hold a failure even though each read returned
    // true.
    if (!session.report.Failed() && okLine == OkLine::Logged) {
        session.operation.log.LogStatus("OK");
    }
}

void ReadPage(DeviceSession& session, PageReadCode code, int item) {
    EnterConfigMode(session.operation);
    const auto coded = std::find_if(kCodedReads.begin(), kCodedReads.end(),
                                    [code](const CodedRead& r) { return r.code == code; });
    // A code without a row reads nothing and still refreshes the tabs; a failed read returns
    // before that refresh.
    if (coded != kCodedReads.end()) {
        session.operation.progress.Report(1, 1, TabCaptions[static_cast<std::size_t>(coded->page)]);
        if (!coded->read(session, item)) {
            return;
        }
    }
    session.view.UpdatePageTabs();
}

} // namespace kelsun
