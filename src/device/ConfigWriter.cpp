#include "device/ConfigWriter.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "monitor/TrafficLog.h"
#include "view/PageTable.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace kelsun {
namespace {

// When a page of a device type's plan is written.
enum class Include : std::uint8_t { Always, WithTab, WithThresholdFirmware };

struct PlannedPage {
    int pageIndex;
    Include include;
};

constexpr std::array<PlannedPage, 5> kNetworkDevicePages{{
    {kPageTransMode, Include::WithTab},
    {kPageMqtt, Include::WithTab},
    {kPagePollCmd, Include::WithTab},
    {kPageJson, Include::WithTab},
    {kPageJsonTemplate, Include::WithTab},
}};
constexpr std::array<PlannedPage, 2> kKt310cPages{{
    {kPageKt310, Include::Always},
    {kPageKt310Threshold, Include::WithThresholdFirmware},
}};
constexpr std::array<PlannedPage, 1> kRvPages{{{kPagePollCmd, Include::WithTab}}};

struct TypePlan {
    std::uint8_t deviceType;
    std::span<const PlannedPage> pages;
};

// The pages written after Basic and Network, by device type; other types write only those two.
const std::array<TypePlan, 5> kTypePlans{{
    {DeviceTypeCode::Kt310B, kNetworkDevicePages},
    {DeviceTypeCode::Kt320, kNetworkDevicePages},
    {DeviceTypeCode::Rw, kNetworkDevicePages},
    {DeviceTypeCode::Kt310C, kKt310cPages},
    {DeviceTypeCode::Rv, kRvPages},
}};

// Pages the window writes from its own controls; the others write themselves when their write
// button is pressed, and come back through WritePage or WriteEntry.
struct DirectWriter {
    int pageIndex;
    void (*write)(DeviceSession&);
};
constexpr std::array<DirectWriter, 4> kDirectWriters{{
    {kPageBasic, &WriteBasic},
    {kPageNetwork, &WriteNetwork},
    {kPageMqtt, &WriteMqtt},
    {kPageTransMode, &WriteTransMode},
}};

struct CodeWriter {
    PageWriteCode code;
    void (*write)(DeviceSession&);
};
constexpr std::array<CodeWriter, 6> kCodeWriters{{
    {kWriteBasic, &WriteBasic},
    {kWriteNetwork, &WriteNetwork},
    {kWriteMqtt, &WriteMqtt},
    {kWriteTransMode, &WriteTransMode},
    {kWriteKt310Format, &WriteKT310Format},
    {kWriteKt310Threshold, &WriteKT310Threshold},
}};

constexpr std::string_view kAllWritten = "OK";

bool Included(const DeviceSession& session, const PlannedPage& page) {
    switch (page.include) {
    case Include::Always:
        return true;
    case Include::WithTab:
        return session.view.HasTab(page.pageIndex);
    case Include::WithThresholdFirmware:
        return session.record.GetFirmware() >= kKt310ThresholdFirmware;
    }
    return false;
}

std::vector<int> PagesToWrite(const DeviceSession& session) {
    std::vector<int> pages{kPageBasic, kPageNetwork};
    const auto plan = std::find_if(kTypePlans.begin(), kTypePlans.end(), [&](const TypePlan& p) {
        return p.deviceType == session.deviceType;
    });
    if (plan != kTypePlans.end()) {
        for (const PlannedPage& page : plan->pages) {
            if (Included(session, page)) {
                pages.push_back(page.pageIndex);
            }
        }
    }
    return pages;
}

void WritePageOf(DeviceSession& session, int pageIndex) {
    const auto direct =
        std::find_if(kDirectWriters.begin(), kDirectWriters.end(),
                     [pageIndex](const DirectWriter& w) { return w.pageIndex == pageIndex; });
    if (direct != kDirectWriters.end()) {
        direct->write(session);
    } else if (!session.view.PressPageWrite(pageIndex)) {
        session.ReportRefusal(pageIndex, {}, true);
    }
}

} // namespace

void WriteAll(DeviceSession& session) {
    Operation& operation = session.operation;
    EnterConfigMode(operation);
    const std::vector<int> pages = PagesToWrite(session);
    const int steps = static_cast<int>(pages.size());
    for (int step = 0; step < steps; ++step) {
        if (session.Ended()) {
            return;
        }
        const int pageIndex = pages[static_cast<std::size_t>(step)];
        operation.progress.Report(step + 1, steps,
                                  TabCaptions.at(static_cast<std::size_t>(pageIndex)));
        WritePageOf(session, pageIndex);
    }
    if (session.Ended()) {
        return;
    }
    // Leaving configuration mode makes the device take the new settings; it is entered again
    // so that the technician can go on reading and writing.
    LeaveConfigMode(operation);
    EnterConfigMode(operation);
    if (!session.report.Failed()) {
        operation.log.LogStatus(kAllWritten);
    }
}

void WritePage(DeviceSession& session, PageWriteCode code) {
    const auto writer = std::find_if(kCodeWriters.begin(), kCodeWriters.end(),
                                     [code](const CodeWriter& w) { return w.code == code; });
    if (writer != kCodeWriters.end()) {
        writer->write(session);
    }
}

} // namespace kelsun
