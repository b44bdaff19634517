/*
 * Turns reply bytes into readings and picks one series out of a stored sample, empty where the
 * value was missed.
 */
#include "device/ReadingSample.h"

#include "models/ModelTable.h"

namespace kelsun {

std::optional<double> SeriesValue(const ReadingSample& sample, ReadingSeries series) {
    switch (series) {
    case ReadingSeries::Signal:
        return sample.signal ? std::optional<double>(*sample.signal) : std::nullopt;
    case ReadingSeries::Temperature:
        return sample.temperature;
    case ReadingSeries::Humidity:
        return sample.humidity;
    }
    return std::nullopt;
}

bool HasReadings(std::uint8_t product) {
    return ModelOf(static_cast<DeviceType>(product)).panelReadings;
}

Readings DecodeReadings(std::span<const std::uint8_t> data) {
    const auto word = [data](std::size_t at) {
        return static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]);
    };
    // Big-endian hundredths, temperature signed and humidity unsigned: FF 38 17 70 gives -2.00 and
    // 60.00. The caller must supply at least four bytes.
    return {static_cast<std::int16_t>(word(0)) / 100.0, word(2) / 100.0};
}

} // namespace kelsun
