#include "device/ConfigWriter.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/RowRead.h"
#include "device/RowWrites.h"
#include "link/DeviceLink.h"
#include "models/ModelTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"

#include <algorithm>
#include <array>
#include <span>
#include <variant>
#include <vector>

namespace kelsun {
namespace {

// Pages written from their controls alone; the list and KT310-C pages prepare their write.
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

// Looks writers up by request code, where DirectWriter goes by page index. The KT310 writers stand
// only in this table: in a full write they are reached through the code that the page's
// preparation returns.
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
constexpr std::string_view kDeviceNotIdentified = "设备未识别（型号或设备地址未知），不能写入设备";

// Serves both a page's own request and a prepared write that resolved to a code. A code that is
// not in the table sends nothing and reports nothing.
void WriteByCode(DeviceSession& session, PageWriteCode code) {
    const auto writer = std::find_if(kCodeWriters.begin(), kCodeWriters.end(),
                                     [code](const CodeWriter& w) { return w.code == code; });
    if (writer != kCodeWriters.end()) {
        writer->write(session);
    }
}

void WritePageOf(DeviceSession& session, int pageIndex) {
    const auto direct =
        std::find_if(kDirectWriters.begin(), kDirectWriters.end(),
                     [pageIndex](const DirectWriter& w) { return w.pageIndex == pageIndex; });
    if (direct != kDirectWriters.end()) {
        direct->write(session);
    } else {
        // The view is asked at this moment, not when the plan was made, so the page is prepared
        // right before its own write.
        WritePrepared(session, pageIndex, session.view.PreparePageWrite(pageIndex));
    }
}

bool IsDirectPage(int pageIndex) {
    return std::any_of(kDirectWriters.begin(), kDirectWriters.end(),
                       [pageIndex](const DirectWriter& w) { return w.pageIndex == pageIndex; });
}

void ReportPageRefusal(DeviceSession& session, int pageIndex, const PageRefusal& refusal) {
    if (!refusal.text.empty()) {
        session.view.ShowMessage(refusal.text, refusal.caption);
    }
    session.ReportRefusal(pageIndex, PageNotWrittenLine(pageIndex), true,
                          {refusal.text, refusal.caption});
}

// A refusal without a text (a KT310-C page before a sensor was attached has nothing to write)
// is no bad value: its page is left out when the write comes to it, as always.
bool PageWritable(DeviceSession& session, int pageIndex) {
    if (IsDirectPage(pageIndex)) {
        return FieldsWritable(session, pageIndex);
    }
    const PageWrite write = session.view.PreparePageWrite(pageIndex);
    const auto* refusal = std::get_if<PageRefusal>(&write);
    if (refusal == nullptr || refusal->text.empty()) {
        return true;
    }
    ReportPageRefusal(session, pageIndex, *refusal);
    return false;
}

} // namespace

bool PagesWritable(DeviceSession& session) {
    bool writable = true;
    for (const int pageIndex : PagesToWrite(session)) {
        writable = PageWritable(session, pageIndex) && writable;
    }
    return writable;
}

// Keeps the order of the model's plan and leaves out pages that take no part with the present tabs
// and firmware.
std::vector<int> PagesToWrite(const DeviceSession& session) {
    std::vector<int> pages;
    for (const PlannedPage& planned : ModelOf(session.deviceType).writes) {
        if (PageTakesPart(planned, session.view.HasTab(planned.page),
                          session.record.GetFirmware())) {
            pages.push_back(planned.page);
        }
    }
    return pages;
}

bool RefuseUnidentifiedDevice(DeviceSession& session) {
    if (session.DeviceIdentified()) {
        return false;
    }
    // The -1 stands where a page index would go, because the refusal concerns the whole device;
    // the configuration mode failures below use it the same way.
    session.ReportRefusal(-1, kDeviceNotIdentified, false);
    return true;
}

bool WriteAll(DeviceSession& session, OkLine okLine) {
    if (RefuseUnidentifiedDevice(session) || !PagesWritable(session)) {
        return false;
    }
    Operation& operation = session.operation;
    // A device that does not answer here may still take the pages; a port that is gone takes
    // nothing.
    if (const LinkResult entered = EnterConfigMode(operation);
        EndsOperation(entered) || !operation.link.PortOpen()) {
        session.ReportFailure(FailedAction::Write, -1, BroadcastRow::ConfigMode, entered);
        return false;
    }
    const std::vector<int> pages = PagesToWrite(session);
    const int steps = static_cast<int>(pages.size());
    for (int step = 0; step < steps; ++step) {
        if (session.Ended()) {
            return false;
        }
        const int pageIndex = pages[static_cast<std::size_t>(step)];
        operation.progress.Report(step + 1, steps,
                                  TabCaptions.at(static_cast<std::size_t>(pageIndex)));
        WritePageOf(session, pageIndex);
    }
    // Leaving configuration mode makes the device take the new settings; it is entered again
    // so that the technician can go on reading and writing.
    for (LinkResult (*const closing)(Operation&) : {&LeaveConfigMode, &EnterConfigMode}) {
        if (session.Ended()) {
            return false;
        }
        if (const LinkResult result = closing(operation); !result.Ok()) {
            session.ReportFailure(FailedAction::Write, -1, BroadcastRow::ConfigMode, result);
        }
    }
    if (session.report.Failed()) {
        return false;
    }
    if (okLine == OkLine::Logged) {
        operation.log.LogStatus(kAllWritten);
    }
    return true;
}

void WritePage(DeviceSession& session, PageWriteCode code) {
    if (!RefuseUnidentifiedDevice(session)) {
        WriteByCode(session, code);
    }
}

void WritePrepared(DeviceSession& session, int pageIndex, const PageWrite& write) {
    if (const auto* entry = std::get_if<EntryWrite>(&write)) {
        WriteEntry(session, entry->list, entry->image);
    } else if (const auto* code = std::get_if<PageWriteCode>(&write)) {
        WriteByCode(session, *code);
    } else {
        ReportPageRefusal(session, pageIndex, std::get<PageRefusal>(write));
    }
}

} // namespace kelsun
