#pragma once

#include "tools/RawExchange.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace kelsun::test {

// Records the frames a tool sends and answers each with the next queued reply (none when the
// queue is empty).
class FakeExchange : public RawExchange {
public:
    std::vector<std::uint8_t> Exchange(std::span<const std::uint8_t> frame) override {
        sent.emplace_back(frame.begin(), frame.end());
        if (replies.empty()) {
            return {};
        }
        std::vector<std::uint8_t> reply = std::move(replies.front());
        replies.pop_front();
        return reply;
    }

    std::vector<std::vector<std::uint8_t>> sent;
    std::deque<std::vector<std::uint8_t>> replies;
};

} // namespace kelsun::test
