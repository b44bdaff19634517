#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelsun {

// Ways the simulated device can misbehave. A fault acts on the reply the device would send: the
// request itself has been taken as usual (a write has been stored), only its answer is spoiled.
enum class InjectedFault {
    None,
    Silent,       // no reply at all
    Exception,    // an exception reply (code 4, slave device failure) in place of the answer
    BadCrc,       // the last CRC byte inverted
    Truncated,    // the last three bytes missing (at least one byte is kept)
    Noise,        // noise bytes before and after the reply
    NoiseBefore,  // noise bytes before the reply
    NoiseAfter,   // noise bytes after the reply
    WrongAddress, // the reply comes from another slave address (with a matching CRC)
};

// The bytes a noisy line adds around a reply.
inline constexpr std::uint8_t NoiseBytes[] = {0x00, 0xFF, 0x5A};

// Exception code of the Exception fault.
inline constexpr std::uint8_t SlaveDeviceFailure = 4;

// What the device sends for `reply` under `fault`; empty means nothing is sent. `reply` is a whole
// frame (address, function, data, CRC) of at least 4 bytes; a shorter one is passed on unchanged.
std::vector<std::uint8_t> ApplyInjectedFault(std::vector<std::uint8_t> reply, InjectedFault fault);

// The fault named on the command line: none, silent, exception, badcrc, truncated, noise,
// noise-before, noise-after, wrong-address. Nothing for any other text.
std::optional<InjectedFault> ParseInjectedFault(std::string_view name);

} // namespace kelsun
