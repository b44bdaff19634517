#pragma once

#include "link/LinkResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelsun {

// What a failed step of a device operation was doing.
enum class FailedAction : std::uint8_t {
    Read,        // reading a register row
    Write,       // writing a register row
    Refusal,     // a page refused its own fields or entry before anything was sent
    NoDevice,    // no device answered identification
    Identify,    // the identified device stopped answering before its identity was read
    Maintenance, // a restarted or reset device did not come back (row: the command's row)
};

// A message box a page showed: its text and caption (UTF-8; the caption may be empty).
struct ShownMessage {
    std::string text;
    std::string caption;

    bool operator==(const ShownMessage&) const = default;
};

// One step of an operation that failed: what it did, where, and why.
struct FailedStep {
    FailedAction action = FailedAction::Read;
    // The page the step belonged to; -1 for none (identification, maintenance, broadcast rows).
    int pageIndex = -1;
    // The register row the step read or wrote.
    std::size_t row = 0;
    // Why the device gave no usable reply; None for a refusal.
    LinkError error = LinkError::None;
    ReplyFault fault = ReplyFault::None;
    std::uint8_t exceptionCode = 0;
    // A refusal's reason as logged (UTF-8); empty when the page logged nothing itself.
    std::string reason{};
    // A refusal the page explained in a message box of its own.
    bool shown = false;
    // That box, when it had a text, for a tool that tells of the refusal by it.
    ShownMessage message{};

    static FailedStep OfLink(FailedAction action, int pageIndex, std::size_t row,
                             const LinkResult& result);
    bool operator==(const FailedStep&) const = default;
};

// What failed in one device operation, as data: the window logs each step as it happens, the
// command-line tool prints the steps and sets its exit status from them.
struct FailureReport {
    std::vector<FailedStep> steps;
    // A step found the port closed or could not write to it; later steps were not attempted.
    bool lineLost = false;

    // Whether anything failed (a cancelled step counts: the operation did not finish).
    bool Failed() const { return !steps.empty(); }
    bool Has(FailedAction action) const;
};

// The traffic log's status line for a failed read or write, naming the action, the page (by its
// tab caption), the register row and why, e.g. "读取失败：网络参数 第5行 无应答". Empty for a
// cancelled step (whoever stopped the operation says so once) and for other actions.
std::string FailureLogLine(const FailedStep& step);

} // namespace kelsun
