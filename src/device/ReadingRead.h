#pragma once

#include "device/ReadingSample.h"

#include <chrono>
#include <cstdint>
#include <stop_token>

namespace kelsun {

class DeviceLink;

// How one reading went: the sample, or the line's end.
enum class ReadingEnd : std::uint8_t {
    None,      // the sample holds what the device answered (missed values missing)
    LineLost,  // the port is closed or refuses frames: the device is gone
    Cancelled, // a stop was requested
};

struct ReadingRead {
    ReadingSample sample;
    ReadingEnd end = ReadingEnd::None;
};

// Reads what "刷新" reads, as broadcasts: the signal strength and, when `product` has them,
// temperature and humidity. The sample is stamped `time`.
ReadingRead ReadReadingSample(DeviceLink& link, std::uint8_t product,
                              std::chrono::system_clock::time_point time,
                              const std::stop_token& stop);

} // namespace kelsun
