/*
 * Builds failed steps from link results, searches a report by action and words the log line for a
 * failed read or write.
 */
#include "device/FailureReport.h"

#include "models/PageTable.h"

#include <algorithm>

namespace kelsun {

// Leaves `reason` and `shown` at their defaults, as those describe refusals.
FailedStep FailedStep::OfLink(FailedAction action, int pageIndex, std::size_t row,
                              const LinkResult& result) {
    FailedStep step;
    step.action = action;
    step.pageIndex = pageIndex;
    step.row = row;
    step.error = result.error;
    step.fault = result.fault;
    step.exceptionCode = result.exceptionCode;
    return step;
}

bool FailureReport::Has(FailedAction action) const {
    return std::any_of(steps.begin(), steps.end(),
                       [action](const FailedStep& step) { return step.action == action; });
}

std::string FailureLogLine(const FailedStep& step) {
    const bool read = step.action == FailedAction::Read;
    if ((!read && step.action != FailedAction::Write) || step.error == LinkError::Cancelled) {
        return {};
    }
    std::string line = read ? "读取失败：" : "写入失败：";
    // Steps without a page carry -1, and the range check also keeps the index inside the caption
    // table.
    if (step.pageIndex >= 0 && step.pageIndex < kPageCount) {
        line += TabCaptions[static_cast<std::size_t>(step.pageIndex)];
        line += " ";
    }
    line += "第" + std::to_string(step.row) + "行 " + LinkErrorText(step.error);
    // Only an exception reply carries a code worth showing: exception 2 ends the line with " 2".
    if (step.error == LinkError::Exception) {
        line += " " + std::to_string(step.exceptionCode);
    }
    return line;
}

} // namespace kelsun
