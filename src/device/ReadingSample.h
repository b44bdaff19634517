#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace kelsun {

// One reading of what "刷新" reads: the signal strength, and temperature and humidity on a model
// that has them. A value the device did not answer is missing, never a stand-in.
struct ReadingSample {
    std::chrono::system_clock::time_point time;
    std::optional<int> signal;         // 1-31 on a device with a usable signal
    std::optional<double> temperature; // °C
    std::optional<double> humidity;    // %RH
};

// The plotted series of a sample.
enum class ReadingSeries : std::uint8_t { Signal, Temperature, Humidity };

std::optional<double> SeriesValue(const ReadingSample& sample, ReadingSeries series);

// Whether the model (identification's product code) reports temperature and humidity; only the
// KT310-B does.
bool HasReadings(std::uint8_t product);

struct Readings {
    double temperature;
    double humidity;
};
// The readings row's data, in hundredths; the temperature is signed, since the sensor reports
// frost too. The caller passes at least kReadingsSize bytes.
inline constexpr std::size_t kReadingsSize = 4;
Readings DecodeReadings(std::span<const std::uint8_t> data);

} // namespace kelsun
