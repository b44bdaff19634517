#include "cli/CliFailures.h"

#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "protocol/RegisterRows.h"
#include "view/PageTable.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace kelsun {

namespace {

// Names for scripts: they stay the same whatever the log's language.
std::string_view ActionName(FailedAction action) {
    switch (action) {
    case FailedAction::Read:
        return "read";
    case FailedAction::Write:
        return "write";
    case FailedAction::Refusal:
        return "refused";
    case FailedAction::NoDevice:
        return "no-device";
    case FailedAction::Identify:
        return "identify";
    case FailedAction::Maintenance:
        return "maintenance";
    }
    return "";
}

std::string_view ErrorName(LinkError error) {
    switch (error) {
    case LinkError::None:
        return "";
    case LinkError::PortClosed:
        return "port-closed";
    case LinkError::FrameRefused:
        return "frame-refused";
    case LinkError::WriteFailed:
        return "write-failed";
    case LinkError::NoReply:
        return "no-reply";
    case LinkError::Invalid:
        return "invalid-reply";
    case LinkError::Exception:
        return "exception";
    case LinkError::Cancelled:
        return "cancelled";
    }
    return "";
}

std::string_view FaultName(ReplyFault fault) {
    switch (fault) {
    case ReplyFault::None:
        return "";
    case ReplyFault::UnsupportedRequest:
        return "unsupported-request";
    case ReplyFault::WrongAddress:
        return "wrong-address";
    case ReplyFault::WrongFunction:
        return "wrong-function";
    case ReplyFault::ByteCountMismatch:
        return "wrong-length";
    case ReplyFault::BadCrc:
        return "bad-crc";
    case ReplyFault::EchoMismatch:
        return "wrong-echo";
    case ReplyFault::Truncated:
        return "truncated";
    }
    return "";
}

nlohmann::json FailureObject(const ShownFailure& failure) {
    const FailedStep& step = failure.step;
    nlohmann::json object = {{"action", ActionName(step.action)}, {"page", nullptr}};
    if (step.pageIndex >= 0 && step.pageIndex < kPageCount) {
        object["page"] = TabCaptions[static_cast<std::size_t>(step.pageIndex)];
    }
    if (step.action != FailedAction::Refusal) {
        object["row"] = step.row;
        object["error"] = ErrorName(step.error);
    }
    if (step.error == LinkError::Invalid && step.fault != ReplyFault::None) {
        object["fault"] = FaultName(step.fault);
    }
    if (step.error == LinkError::Exception) {
        object["exceptionCode"] = step.exceptionCode;
    }
    object["message"] = failure.message;
    return object;
}

} // namespace

std::string FailureMessage(const FailedStep& step, const CliOptions& options) {
    if (step.error == LinkError::Cancelled) {
        return {};
    }
    switch (step.action) {
    case FailedAction::Read:
    case FailedAction::Write:
        return FailureLogLine(step);
    case FailedAction::Refusal:
        return step.shown ? std::string() : step.reason;
    case FailedAction::NoDevice:
        return "no device answered on " + options.line.csPort + " at " + options.line.csBaud +
               " baud";
    case FailedAction::Identify:
        return "the device stopped answering identification";
    case FailedAction::Maintenance:
        return std::string("the device did not come back after the ") +
               (step.row == BroadcastRow::FactoryReset ? "factory reset" : "restart");
    }
    return {};
}

void PrintFailures(std::ostream& out, const std::vector<ShownFailure>& failures) {
    nlohmann::json list = nlohmann::json::array();
    for (const ShownFailure& failure : failures) {
        list.push_back(FailureObject(failure));
    }
    PrintJson(out, {{"failures", list}});
}

} // namespace kelsun
