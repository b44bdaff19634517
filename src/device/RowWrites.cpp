/*
 * Sends a page's register rows and keeps the record in step with what the device acknowledged. A
 * page's fields are checked by FieldsWritable, and WriteRows then sends row by row through
 * SendRow. A failed row goes to ReportWriteError and stops the loop.
 */
#include "device/RowWrites.h"

#include "device/DeviceView.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "view/PageAccess.h"

namespace kelsun {

LinkResult SendRow(const DeviceSession& session, RowTarget target, std::size_t row,
                   std::span<const std::uint8_t> data) {
    if (target == RowTarget::Broadcast) {
        return session.WriteBroadcast(row, data);
    }
    if (target == RowTarget::SensorPort) {
        return session.WritePort(PortIndex::SensorPort, row, data);
    }
    return session.Write(row, data);
}

void ReportWriteError(DeviceSession& session, int pageIndex, std::size_t row,
                      const LinkResult& result) {
    session.ReportFailure(FailedAction::Write, pageIndex, row, result);
    // A cancelled write still gets its report, just no message box.
    if (result.error != LinkError::Cancelled) {
        session.view.ShowMessage(kWriteErrorText, "");
    }
}

bool WriteRows(DeviceSession& session, int pageIndex, std::span<const RowWrite> rows) {
    for (const RowWrite& write : rows) {
        const LinkResult result = SendRow(session, write.target, write.row, write.data);
        if (!result.Ok()) {
            ReportWriteError(session, pageIndex, write.row, result);
            // Rows before this one are already in the device and in the record; nothing is rolled
            // back. If row 3 of 5 fails, rows 1 and 2 stay written and rows 4 and 5 are not sent.
            return false;
        }
        // The record changes only after the acknowledgement, so a failed row leaves its old value
        // there. Rows without a store function change nothing in it.
        if (write.store) {
            write.store(session.record);
        }
    }
    return true;
}

bool FieldsWritable(DeviceSession& session, int pageIndex) {
    const auto problem = FindFieldProblem(session.view.Page(pageIndex), PageFieldRules(pageIndex));
    if (!problem) {
        return true;
    }
    session.ReportRefusal(pageIndex, PageNotWrittenLine(pageIndex, *problem), true, {*problem, ""});
    session.view.ShowMessage(*problem, "");
    return false;
}

std::string PageNotWrittenLine(int pageIndex, std::string_view reason) {
    return std::string(TabCaptions.at(static_cast<std::size_t>(pageIndex))) + "：" +
           std::string(reason.empty() ? "本页未写入" : reason);
}

std::uint8_t ListIndexByte(const PageAccess& page, int controlId) {
    return static_cast<std::uint8_t>(page.ComboIndex(controlId));
}

} // namespace kelsun
