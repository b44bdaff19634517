/*
 * Formats samples as CSV text; the header and its rows need the same withReadings for the columns
 * to line up.
 */
#include "device/SampleCsv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace kelsun {
namespace {

std::string Hundredths(const std::optional<double>& value) {
    if (!value) {
        return std::string(kSampleMissing);
    }
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.2f", *value);
    // A negative length means the conversion failed and gives an empty text; 21.456 gives "21.46".
    return {text.data(), static_cast<std::size_t>(std::max(length, 0))};
}

} // namespace

std::string SampleCsvHeader(bool withReadings) {
    return withReadings ? "time,signal,temperature,humidity\n" : "time,signal\n";
}

std::string SampleCsvRow(std::string_view timeText, const ReadingSample& sample,
                         bool withReadings) {
    // The time text goes in unquoted, so it must hold no comma or line break.
    std::string row(timeText);
    row += ',';
    row += sample.signal ? std::to_string(*sample.signal) : std::string(kSampleMissing);
    if (withReadings) {
        row += ',' + Hundredths(sample.temperature) + ',' + Hundredths(sample.humidity);
    }
    row += '\n';
    return row;
}

} // namespace kelsun
