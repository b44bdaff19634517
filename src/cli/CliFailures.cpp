/*
 * Words failed steps for people and for scripts. FailureMessage chooses a line by the step's
 * action, and for a step it gives no line, MessageShownElsewhere falls back on the page's message
 * box or the refusal's reason. FailuresJson turns the collected failures into an array, each
 * through FailureObject, which finds the enumerators' fixed names by position in the tables. No
 * state is kept between calls.
 */
#include "cli/CliFailures.h"

#include "cli/CliOptions.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"

#include <nlohmann/json.hpp>

#include <array>

namespace kelsun {

namespace {

// Names for scripts, the same whatever the log's language; each table is in its enumeration's
// order.
constexpr std::array<std::string_view, 6> kActionNames{"read",      "write",    "refused",
                                                       "no-device", "identify", "maintenance"};
// Ties the table to Maintenance: an enumerator inserted before it without a name stops the build,
// while one added after it needs this line moved on to it.
static_assert(kActionNames.size() == static_cast<std::size_t>(FailedAction::Maintenance) + 1);

constexpr std::array<std::string_view, 8> kErrorNames{
    "",         "port-closed",   "frame-refused", "write-failed",
    "no-reply", "invalid-reply", "exception",     "cancelled"};
static_assert(kErrorNames.size() == static_cast<std::size_t>(LinkError::Cancelled) + 1);

constexpr std::array<std::string_view, 8> kFaultNames{
    "",        "unsupported-request", "wrong-address", "wrong-function", "wrong-length",
    "bad-crc", "wrong-echo",          "truncated"};
static_assert(kFaultNames.size() == static_cast<std::size_t>(ReplyFault::Truncated) + 1);

template <std::size_t N, typename Enum>
std::string_view NameOf(const std::array<std::string_view, N>& names, Enum value) {
    // at() throws for a value past the table instead of reading beyond it.
    return names.at(static_cast<std::size_t>(value));
}

nlohmann::json FailureObject(const ShownFailure& failure) {
    const FailedStep& step = failure.step;
    nlohmann::json object = {{"action", NameOf(kActionNames, step.action)}, {"page", nullptr}};
    // An index outside the pages leaves the null set above, so the caption table is not read out
    // of range.
    if (step.pageIndex >= 0 && step.pageIndex < kPageCount) {
        object["page"] = TabCaptions[static_cast<std::size_t>(step.pageIndex)];
    }
    if (step.action != FailedAction::Refusal) {
        object["row"] = step.row;
        object["error"] = NameOf(kErrorNames, step.error);
    }
    // The empty first name, the one for None, is thus not written as a fault.
    if (step.error == LinkError::Invalid && step.fault != ReplyFault::None) {
        object["fault"] = NameOf(kFaultNames, step.fault);
    }
    if (step.error == LinkError::Exception) {
        object["exceptionCode"] = step.exceptionCode;
    }
    object["message"] = failure.message;
    return object;
}

} // namespace

std::string FailureMessage(const FailedStep& step, const CliOptions& options) {
    // Tested before the action, so a cancelled read or write gets no line either.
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
        // For maintenance the row tells which broadcast was sent; any row but FactoryReset reads
        // as a restart.
        return std::string("the device did not come back after the ") +
               (step.row == BroadcastRow::FactoryReset ? "factory reset" : "restart");
    }
    return {};
}

std::string MessageShownElsewhere(const FailedStep& step) {
    if (step.error == LinkError::Cancelled) {
        return {};
    }
    return step.message.text.empty() ? step.reason : ShownMessageLine(step.message);
}

std::string ShownMessageLine(const ShownMessage& message) {
    return (message.caption.empty() ? std::string() : message.caption + ": ") + message.text;
}

nlohmann::json FailuresJson(const std::vector<ShownFailure>& failures) {
    nlohmann::json list = nlohmann::json::array();
    for (const ShownFailure& failure : failures) {
        list.push_back(FailureObject(failure));
    }
    return list;
}

} // namespace kelsun
