/*
 * Turns a finished reply frame into the spoiled one a chosen fault calls for, and translates fault
 * names into enum values through a small table. The reply is taken by value and edited in place.
 * Faults that must still pass the CRC check are sealed again after the edit, while the others
 * leave the old CRC bytes or cut into them.
 */
#include "sim/InjectedFault.h"

#include "protocol/Crc16.h"
#include "protocol/ModbusCodes.h"

#include <array>
#include <span>

namespace kelsun {

namespace {

struct FaultName {
    InjectedFault fault;
    std::string_view name;
};

constexpr std::array<FaultName, 9> FaultNames{{
    {InjectedFault::None, "none"},
    {InjectedFault::Silent, "silent"},
    {InjectedFault::Exception, "exception"},
    {InjectedFault::BadCrc, "badcrc"},
    {InjectedFault::Truncated, "truncated"},
    {InjectedFault::Noise, "noise"},
    {InjectedFault::NoiseBefore, "noise-before"},
    {InjectedFault::NoiseAfter, "noise-after"},
    {InjectedFault::WrongAddress, "wrong-address"},
}};
// The enumerators run from 0 to 8, so 8 + 1 must equal the 9 table entries; a fault inserted
// before the last one without a name stops the build.
static_assert(static_cast<std::size_t>(InjectedFault::WrongAddress) + 1 == FaultNames.size());

// Replaces the two last bytes by the CRC of everything before them.
void SealFrame(std::vector<std::uint8_t>& frame) {
    AppendCrc16(frame, frame.size() - Crc16Size);
}

void AddNoise(std::vector<std::uint8_t>& reply, bool before, bool after) {
    if (before) {
        reply.insert(reply.begin(), std::begin(NoiseBytes), std::end(NoiseBytes));
    }
    if (after) {
        reply.insert(reply.end(), std::begin(NoiseBytes), std::end(NoiseBytes));
    }
}

} // namespace

std::vector<std::uint8_t> ApplyInjectedFault(std::vector<std::uint8_t> reply, InjectedFault fault) {
    // address, function, one byte at least, two CRC bytes
    constexpr std::size_t kShortestFrame = 4;
    if (reply.size() < kShortestFrame) {
        return reply;
    }
    switch (fault) {
    case InjectedFault::None:
        break;
    case InjectedFault::Silent:
        reply.clear();
        break;
    case InjectedFault::Exception:
        // The two zeros only reserve room for the CRC, which SealFrame then writes over them.
        reply = {reply[0], static_cast<std::uint8_t>(reply[1] | ModbusFunction::ExceptionFlag),
                 SlaveDeviceFailure, 0, 0};
        SealFrame(reply);
        break;
    case InjectedFault::BadCrc:
        reply.back() = static_cast<std::uint8_t>(~reply.back());
        break;
    case InjectedFault::Truncated:
        // An 8-byte reply keeps 5 bytes; a 4-byte one keeps 1.
        reply.resize(reply.size() > 4 ? reply.size() - 3 : 1);
        break;
    case InjectedFault::Noise:
        AddNoise(reply, true, true);
        break;
    case InjectedFault::NoiseBefore:
        AddNoise(reply, true, false);
        break;
    case InjectedFault::NoiseAfter:
        AddNoise(reply, false, true);
        break;
    case InjectedFault::WrongAddress:
        // Flipping the lowest bit always gives a different address (1 becomes 0, 2 becomes 3), and
        // the new CRC leaves the address as the only mismatch.
        reply[0] ^= 0x01;
        SealFrame(reply);
        break;
    }
    return reply;
}

std::optional<InjectedFault> ParseInjectedFault(std::string_view name) {
    for (const FaultName& entry : FaultNames) {
        if (entry.name == name) {
            return entry.fault;
        }
    }
    return std::nullopt;
}

} // namespace kelsun
