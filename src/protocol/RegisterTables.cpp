#include "protocol/RegisterTables.h"

#include <array>

namespace kelsun {
namespace {

using std::chrono::milliseconds;

// Long rows need more settle time for the rest of their reply: 15-register contents and entries
// 50 ms, the 30- and 50-register MQTT texts 110 ms.
constexpr std::array<std::uint8_t, PortRowCount> PortReplyWaitMs{
    20,  20,  20,  20,  20,  20, 20, 50, 20, 20, 50, // 0-10 serial, work mode, network
    20,                                              // 11
    50,  50,  50,  50,  50,  50,                     // 12-17 poll commands
    50,  50,  50,  50,  50,  50, 50, 50,             // 18-25 JSON devices
    50,  50,  50,  50,  50,  50, 50, 50,             // 26-33 JSON templates
    20,  20,                                         // 34-35 keep-alive, clean session
    110, 110, 110, 110, 110,                         // 36-40 MQTT texts
    0,   0,   0,                                     // 41-43 KT310-C thresholds
};

constexpr std::uint8_t BroadcastReplyWaitMs = 20;
constexpr std::uint8_t DeviceClassReplyWaitMs = 50;

} // namespace

milliseconds PortReplyWait(std::size_t index) {
    return index < PortReplyWaitMs.size() ? milliseconds(PortReplyWaitMs[index]) : milliseconds(0);
}

milliseconds BroadcastReplyWait(std::size_t index) {
    if (index >= BroadcastRowCount) {
        return milliseconds(0);
    }
    return milliseconds(index == BroadcastRow::DeviceClass ? DeviceClassReplyWaitMs
                                                           : BroadcastReplyWaitMs);
}

} // namespace kelsun
