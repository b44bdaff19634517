#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelsun {

// An extra attribute of the KT310-C JSON report. type is the value type list index:
// 0 none, 1 custom (value is the text), 2 device ID, 3 firmware version, 4 IMEI, 5 IMSI;
// -1 (no selection) and anything above 5 produce nothing.
struct Kt310Attribute {
    int type = 0;
    std::string name;
    std::string value;
};

inline constexpr std::size_t kKt310AttributeCount = 5;

// Everything the sample report of the KT310-C page depends on. Texts are UTF-8.
struct Kt310SampleInput {
    int dataFormat = -1;          // 0 hex pass-through, 1 JSON, -1 none
    std::uint8_t reportCount = 0; // readings per report (low eight bits of the field)
    bool deviceId = false;
    bool timeStamp = false;
    bool firmwareVersion = false;
    bool imei = false;
    bool imsi = false;
    std::array<Kt310Attribute, kKt310AttributeCount> attributes;
    std::size_t currentAttribute = 0; // the one the page's fields show
    std::string dataKey;
    std::string timeKey;
    std::string temperatureKey;
    std::string humidityKey;
};

// The sample report text (UTF-8). The report count counts as 1 when 0 and as 3 above 2 (three
// readings stand for "and so on"). Hex pass-through lists the report's fields; JSON shows the
// attributes that produce something, then the data object with sample readings. Without a
// data format the sample is "{".
std::string Kt310SampleText(const Kt310SampleInput& input);

} // namespace kelsun
