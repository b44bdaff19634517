#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {

// The main window's raw transaction path, as the test tools use it: sends the bytes (the traffic
// log shows both directions) and gives back what the device answered, empty when nothing came
// or nothing could be sent (no port open: the window has said so in its log; another
// transaction running: tools never nest one).
class RawExchange {
public:
    virtual ~RawExchange() = default;
    virtual std::vector<std::uint8_t> Exchange(std::span<const std::uint8_t> frame) = 0;
};

} // namespace kelsun
