/*
 * Produces a sample report in one of two notations, chosen by the report format. Device ID and
 * firmware version are written once at the front, while the time stamp belongs to each reading.
 * Both notations write one or two readings in full and shorten three or more to two readings
 * around an ellipsis. The functions work on constants and arguments only, so the result depends on
 * nothing else.
 */
#include "pages/PollExample.h"

#include <array>
#include <string_view>

namespace kelsun {

namespace {

// Numbers are held as text so that they print exactly as written: "26.0" keeps its final zero.
struct SampleRow {
    std::string_view time;
    std::string_view a;
    std::string_view b;
};

// The sample uses rows 1 and 2 only; row 3 stays for a longer sample.
constexpr std::array<SampleRow, 3> kSampleRows{{
    {"1638865162", "23.5", "46.8"},
    {"1639045181", "26.0", "38.9"},
    {"1639125190", "30.2", "40.5"},
}};

// k is the number put after every label, so the last reading of ten is labelled 10 throughout.
std::string PassThroughReading(std::int32_t k, bool timeStamp) {
    const std::string number = std::to_string(k);
    std::string reading;
    if (timeStamp) {
        reading += "时间戳" + number + " + ";
    }
    reading += "温度" + number + " + 湿度" + number;
    return reading;
}

std::string PassThroughExample(std::int32_t readings, PollReportParts parts) {
    std::string text;
    if (parts.deviceId) {
        text += "设备ID + ";
    }
    if (parts.firmwareVersion) {
        text += "固件版本 + ";
    }
    text += PassThroughReading(1, parts.timeStamp);
    // A count of 10 shows readings 1 and 10. Returning here leaves the loop below with at most
    // reading 2 to add.
    if (readings >= 3) {
        text += " + ... + " + PassThroughReading(readings, parts.timeStamp);
        return text;
    }
    for (std::int32_t k = 2; k <= readings; ++k) {
        text += " + " + PassThroughReading(k, parts.timeStamp);
    }
    return text;
}

std::string JsonReading(const SampleRow& row, bool timeStamp) {
    std::string reading = "[";
    if (timeStamp) {
        reading += "\"time\":" + std::string(row.time) + ", ";
    }
    reading += "\"a\":" + std::string(row.a) + ", \"b\":" + std::string(row.b) + "]";
    return reading;
}

std::string JsonExample(std::int32_t readings, PollReportParts parts) {
    std::string text = "{";
    if (parts.deviceId) {
        text += "\"devid\":93312190,";
    }
    if (parts.firmwareVersion) {
        text += "\"fw\":\"C1.2\",";
    }
    text += "\"data\":{";
    // Unlike pass-through, the text is the same for every count from three up: the second row
    // shown is always row 2.
    if (readings >= 3) {
        text += JsonReading(kSampleRows[0], parts.timeStamp) + ", ... ," +
                JsonReading(kSampleRows[1], parts.timeStamp);
    } else {
        // j reaches 2 at most, so the row index stays within the table, and the comma goes only
        // between readings.
        for (std::int32_t j = 1; j <= readings; ++j) {
            text += (j > 1 ? "," : "") + JsonReading(kSampleRows[j - 1], parts.timeStamp);
        }
    }
    return text + "}}";
}

} // namespace

// The format and the reading count; a swap shows in the sample tests, whose table differs in each.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string ExampleString(int reportFormat, std::int32_t readings, PollReportParts parts) {
    // Zero is replaced before the format is looked at, so both notations show one reading for it.
    readings = readings == 0 ? 1 : readings;
    switch (reportFormat) {
    case 0:
        return PassThroughExample(readings, parts);
    case 1:
        return JsonExample(readings, parts);
    default:
        return {};
    }
}

} // namespace kelsun
