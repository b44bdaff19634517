#pragma once

// A device on the fake line that holds registers in a map: reads answer from it (zero where
// nothing was put), writes are echoed. Registers can be made silent, and the whole device can
// fall silent after a number of frames. Frames are summarised as "FF 03 0004" (address,
// function, first register) so that a test states the order of requests readably.

#include "FakeLine.h"

#include "protocol/RegisterTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelsun::testing {

class RegisterDevice {
public:
    using Key = std::pair<std::uint8_t, std::uint16_t>; // read function, register

    explicit RegisterDevice(FakeLine& line) {
        line.SetResponder([this](const Bytes& frame) { return Answer(frame); });
    }

    // Register contents of a row, as bytes (two per register).
    void Put(const RegisterEntry& row, const Bytes& bytes) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            registers_[{row.readFunction, static_cast<std::uint16_t>(row.address + i / 2)}] =
                static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]);
        }
    }
    void Silence(const RegisterEntry& row) { silent_.insert({row.readFunction, row.address}); }
    // Answers the first `frames` frames only.
    void FallSilentAfter(std::size_t frames) { answerLimit_ = frames; }

    std::size_t answered = 0;

private:
    std::vector<Chunk> Answer(const Bytes& frame) {
        if (frame.size() < 8 || answered >= answerLimit_) {
            return {};
        }
        const std::uint8_t function = frame[1];
        const auto first = static_cast<std::uint16_t>(frame[2] << 8 | frame[3]);
        if (silent_.contains({function, first})) {
            return {};
        }
        ++answered;
        if (function == 3 || function == 4) {
            const std::size_t count = frame[4] << 8 | frame[5];
            Bytes reply{frame[0], function, static_cast<std::uint8_t>(count * 2)};
            for (std::size_t i = 0; i < count; ++i) {
                const auto key = Key{function, static_cast<std::uint16_t>(first + i)};
                const auto found = registers_.find(key);
                const std::uint16_t value = found == registers_.end() ? 0 : found->second;
                reply.push_back(static_cast<std::uint8_t>(value >> 8));
                reply.push_back(static_cast<std::uint8_t>(value));
            }
            return {{milliseconds(5), WithCrc(reply)}};
        }
        const Bytes echo = function == 16 ? Bytes(frame.begin(), frame.begin() + 6)
                                          : Bytes(frame.begin(), frame.end() - 2);
        return {{milliseconds(5), WithCrc(echo)}};
    }

    std::map<Key, std::uint16_t> registers_;
    std::set<Key> silent_;
    std::size_t answerLimit_ = SIZE_MAX;
};

// "FF 03 0004": address, function and first register of a request.
inline std::string Summary(const Bytes& frame) {
    if (frame.size() < 4) {
        return "?";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X%02X", frame[0], frame[1], frame[2], frame[3]);
    return text;
}

inline std::vector<std::string> Summaries(const std::vector<Bytes>& frames) {
    std::vector<std::string> summaries;
    for (const Bytes& frame : frames) {
        summaries.push_back(Summary(frame));
    }
    return summaries;
}

// A request named by its row: a broadcast row (address 0xFF) or a row of `port` at `slave`.
struct RowRequest {
    enum Kind : std::uint8_t { Broadcast, Port, BroadcastWrite } kind;
    std::size_t row;
};

inline std::string Summary(const RowRequest& request, std::size_t port, std::uint8_t slave) {
    const RegisterEntry& entry = request.kind == RowRequest::Port
                                     ? PortRegisterTable[port][request.row]
                                     : BroadcastRegisterTable[request.row];
    const std::uint8_t function =
        request.kind == RowRequest::BroadcastWrite ? entry.writeFunction : entry.readFunction;
    const std::uint8_t address = request.kind == RowRequest::Port ? slave : 0xFF;
    return Summary(Bytes{address, function, static_cast<std::uint8_t>(entry.address >> 8),
                         static_cast<std::uint8_t>(entry.address)});
}

inline std::vector<std::string> Summaries(const std::vector<RowRequest>& requests, std::size_t port,
                                          std::uint8_t slave) {
    std::vector<std::string> summaries;
    for (const RowRequest& request : requests) {
        summaries.push_back(Summary(request, port, slave));
    }
    return summaries;
}

} // namespace kelsun::testing
