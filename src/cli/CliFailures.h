#pragma once

#include "device/FailureReport.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kelsun {

struct CliOptions;

// A failed step as kelsun-cli reports it: the step, and the line stderr says of it (UTF-8): the
// step's own, the page's message box, the interrupted line of a cancelled step; a refusal's
// reason where stderr said nothing of it.
struct ShownFailure {
    FailedStep step;
    std::string message;
};

// The line kelsun-cli prints for a failed step: the traffic log's line for a read or write, a
// refusal's reason unless the page showed it, or what identification or maintenance found.
// Empty for a cancelled step and a refusal the page explained itself.
std::string FailureMessage(const FailedStep& step, const CliOptions& options);
// For a step FailureMessage gives no line for: the page's message box as stderr shows it, else
// the refusal's reason; empty for a cancelled step, which the run's interrupted line tells of.
std::string MessageShownElsewhere(const FailedStep& step);
// A page's message box as a line: "caption: text", or the text alone.
std::string ShownMessageLine(const ShownMessage& message);

// One object per step: action, page (caption, or null), row, error, fault (an invalid reply) or
// exceptionCode (a refusal by the device), and message.
nlohmann::json FailuresJson(const std::vector<ShownFailure>& failures);

} // namespace kelsun
