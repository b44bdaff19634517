#pragma once

#include "device/ReadingSample.h"

#include <string>
#include <string_view>

namespace kelsun {

// The samples of a watch as CSV (comma-separated, "\n" line ends, ASCII only so that any
// spreadsheet opens it whatever its code page): a header, then one row per sample. The time is
// given as text by the caller (local "yyyy-MM-dd hh:mm:ss"); values are the signal strength as
// an integer and temperature (°C) and humidity (%RH) with two decimals, and a value the device
// did not answer is kSampleMissing. The readings' columns are there only `withReadings`.
inline constexpr std::string_view kSampleMissing = "missing";

std::string SampleCsvHeader(bool withReadings);
std::string SampleCsvRow(std::string_view timeText, const ReadingSample& sample, bool withReadings);

} // namespace kelsun
