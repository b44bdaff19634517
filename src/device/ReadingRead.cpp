/*
 * Takes one sample from the device with up to two broadcasts, signal first, then the readings if
 * the product has them. EndOf sorts each result into going on or ending.
 */
#include "device/ReadingRead.h"

#include "link/DeviceLink.h"
#include "protocol/RegisterRows.h"

namespace kelsun {
namespace {

ReadingEnd EndOf(const LinkResult& result) {
    switch (result.error) {
    case LinkError::Cancelled:
        return ReadingEnd::Cancelled;
    case LinkError::PortClosed:
    case LinkError::WriteFailed:
        return ReadingEnd::LineLost;
    // Any other error only means a missed value: the sample goes on without it.
    default:
        return ReadingEnd::None;
    }
}

} // namespace

ReadingRead ReadReadingSample(DeviceLink& link, std::uint8_t product,
                              std::chrono::system_clock::time_point time,
                              const std::stop_token& stop) {
    ReadingRead read;
    read.sample.time = time;
    const LinkResult signal = link.ReadBroadcast(BroadcastRow::SignalStrength, stop);
    read.end = EndOf(signal);
    if (read.end != ReadingEnd::None) {
        return read;
    }
    if (signal.Ok() && !signal.data.empty()) {
        read.sample.signal = signal.data[0];
    }
    if (!HasReadings(product)) {
        return read;
    }
    const LinkResult readings = link.ReadBroadcast(BroadcastRow::Readings, stop);
    // If the line ends here, the signal already taken stays in the sample beside the end.
    read.end = EndOf(readings);
    // DecodeReadings indexes the bytes unchecked, so a shorter reply must not reach it.
    if (readings.Ok() && readings.data.size() >= kReadingsSize) {
        const Readings values = DecodeReadings(readings.data);
        read.sample.temperature = values.temperature;
        read.sample.humidity = values.humidity;
    }
    return read;
}

} // namespace kelsun
