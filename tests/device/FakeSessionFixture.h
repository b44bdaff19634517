#pragma once

// A device session over the fake line: a register-map device, the window in maps, and the
// progress reports recorded as "step/steps label".

#include "FailedStepPrinter.h"
#include "FakeDeviceView.h"
#include "FakeLine.h"
#include "RegisterDevice.h"
#include "models/DeviceType.h"

#include "config/DeviceConfig.h"
#include "device/DeviceSession.h"
#include "device/Operation.h"
#include "link/DeviceLink.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

namespace kelsun::testing {

// Removes the transmit and receive records from a log, leaving what the operations wrote.
inline std::string WithoutTraffic(std::string log) {
    const std::string stamp = "[08:00:00.000]";
    for (const std::string& marker : {"\r\n\r\n" + stamp + "发→◇ ", "\r\n" + stamp + "收←◆ "}) {
        for (auto at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
            const auto hexEnd = log.find_first_not_of("0123456789ABCDEF", at + marker.size());
            if (hexEnd == at + marker.size()) {
                ++at; // a status line, not a record
                continue;
            }
            log.erase(at, hexEnd - at);
        }
    }
    return log;
}

// A status line as the log shows it.
inline std::string Status(const std::string& text) {
    return "\r\n\r\n[08:00:00.000]收←◆ " + text;
}

// Records each progress report as "step/steps label".
struct RecordedProgress final : ProgressSink {
    void Report(int step, int steps, std::string_view label) override {
        steps_.push_back(std::to_string(step) + "/" + std::to_string(steps) + " " +
                         std::string(label));
    }
    std::vector<std::string> steps_;
};

class FakeSessionFixture : public ::testing::Test {
protected:
    std::vector<std::string> Sent() const { return Summaries(line_.Written()); }
    std::string OperationLog() { return WithoutTraffic(line_.Log().Text()); }

    FakeLine line_;
    RegisterDevice device_{line_};
    DeviceLink link_{line_.Port(), line_.Collector(), line_.Log(), line_.WaiterForLine()};
    RecordedProgress progress_;
    std::stop_source stop_;
    Operation operation_{link_, line_.Log(), line_.WaiterForLine(), progress_, stop_.get_token()};
    DeviceState state_{.deviceType = DeviceType::Kt320};
    FakeDeviceView view_;
    DeviceSession session_{operation_, state_, view_};
};

} // namespace kelsun::testing
