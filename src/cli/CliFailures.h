#pragma once

#include "device/FailureReport.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kelsun {

struct CliOptions;

// A failed step as kelsun-cli reports it: the step, and the message it printed for it (UTF-8;
// empty when another message said it already, such as a page's own).
struct ShownFailure {
    FailedStep step;
    std::string message;
};

// The message for a failed step: the traffic log's line for a read or write, a refusal's reason
// unless the page showed it, or what identification or maintenance found. Empty for a cancelled
// step and a refusal the page explained itself.
std::string FailureMessage(const FailedStep& step, const CliOptions& options);

// One object per step: action, page (caption, or null), row, error, fault (an invalid reply) or
// exceptionCode (a refusal by the device), and message.
nlohmann::json FailuresJson(const std::vector<ShownFailure>& failures);

} // namespace kelsun
