#pragma once

#include <string_view>

namespace kelsun {

// Where a device operation reports how far it has come: step `step` (1-based) of `steps`, with a
// short label of what it is doing ("网络参数", "等待设备"). A window shows it in a progress
// dialog, a command-line tool prints it, tests record it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Report(int step, int steps, std::string_view label) = 0;
};

// For callers that show no progress.
class NoProgress final : public ProgressSink {
public:
    void Report(int /*step*/, int /*steps*/, std::string_view /*label*/) override {}
};

} // namespace kelsun
