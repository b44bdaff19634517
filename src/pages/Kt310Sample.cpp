/*
 * Assembles the sample report by appending text pieces in a fixed order. The entry function first
 * reduces the report count to 1, 2 or 3, then the data format picks the hex or the JSON builder.
 * Neither builder keeps state, so equal inputs give equal text. On the JSON side an empty
 * attribute value means "leave this attribute out", and one reading text is built once and
 * repeated.
 */
#include "pages/Kt310Sample.h"

#include <string_view>

namespace kelsun {

namespace {

// Sample values of the identity attributes, by value type 2..5, each already quoted.
constexpr std::array<std::string_view, 4> kIdentitySamples{
    "\"93312190\"", "\"C1.15\"", "\"865581069924879\"", "\"460082680100024\""};
constexpr int kTypeNone = 0;
constexpr int kTypeCustom = 1;
constexpr int kFirstIdentityType = 2;
constexpr std::string_view kSampleTime = "\"1673082950\"";

std::string HexSample(const Kt310SampleInput& input, int readings) {
    std::string text;
    if (input.deviceId) {
        text += "设备ID + ";
    }
    if (input.firmwareVersion) {
        text += "固件版本 + ";
    }
    if (input.imei) {
        text += "IMEI + ";
    }
    if (input.imsi) {
        text += "IMSI + ";
    }
    // A lone reading has unnumbered labels; from two on each label carries its reading's number.
    if (readings == 1) {
        return text + (input.timeStamp ? "时间戳 + 温度 + 湿度" : "温度 + 湿度");
    }
    text += input.timeStamp ? "时间戳1 + 温度1 + 湿度1 + 时间戳2 + 温度2 + 湿度2"
                            : "温度1 + 湿度1 + 温度2 + 湿度2";
    return readings > 2 ? text + " + ..." : text;
}

// The attribute's value in the report, or nothing when it does not appear.
std::string AttributeValue(const Kt310Attribute& attribute, bool isCurrent) {
    if (attribute.type == kTypeCustom) {
        // Only the attribute being edited is dropped for an empty name or value. Another custom
        // attribute with an empty value returns a pair of quotes, which is not an empty string, so
        // it still appears.
        if (isCurrent && (attribute.name.empty() || attribute.value.empty())) {
            return {};
        }
        return "\"" + attribute.value + "\"";
    }
    // Types 2..5 map to table entries 0..3, so type 4 reads entry 2. The lower bound also stops -1
    // before the cast to an unsigned index.
    if (attribute.type >= kFirstIdentityType &&
        attribute.type < kFirstIdentityType + static_cast<int>(kIdentitySamples.size())) {
        return std::string(
            kIdentitySamples[static_cast<std::size_t>(attribute.type - kFirstIdentityType)]);
    }
    return {}; // kTypeNone, no selection, or a type the list does not know
}

std::string JsonReading(const Kt310SampleInput& input) {
    std::string reading = "[";
    // An empty time key removes the whole time pair; the temperature and humidity pairs are always
    // written.
    if (!input.timeKey.empty()) {
        reading += "\"" + input.timeKey + "\":" + std::string(kSampleTime) + ", ";
    }
    reading += "\"" + input.temperatureKey + "\":23.5, ";
    reading += "\"" + input.humidityKey + "\":40.8]";
    return reading;
}

std::string JsonSample(const Kt310SampleInput& input, int readings) {
    std::string text = "{";
    for (std::size_t i = 0; i < input.attributes.size(); ++i) {
        const Kt310Attribute& attribute = input.attributes[i];
        if (attribute.type == kTypeNone) {
            continue;
        }
        const std::string value = AttributeValue(attribute, i == input.currentAttribute);
        if (!value.empty()) {
            text += "\"" + attribute.name + "\":" + value + "; ";
        }
    }
    text += "\"" + input.dataKey + "\": {";
    const std::string reading = JsonReading(input);
    text += reading;
    if (readings >= 2) {
        text += ", " + reading;
    }
    if (readings > 2) {
        text += ", ...";
    }
    return text + "}}";
}

} // namespace

std::string Kt310SampleText(const Kt310SampleInput& input) {
    int readings = input.reportCount == 0 ? 1 : input.reportCount;
    // Here 3 means "more than two": a count of 200 becomes 3, and the builders write two readings
    // and an ellipsis.
    readings = readings > 2 ? 3 : readings;
    switch (input.dataFormat) {
    case 0:
        return HexSample(input, readings);
    case 1:
        return JsonSample(input, readings);
    default:
        return "{";
    }
}

} // namespace kelsun
