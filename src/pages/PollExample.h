#pragma once

#include <cstdint>
#include <string>

namespace kelsun {

// Which optional parts a poll command's report carries (the page's three check boxes).
struct PollReportParts {
    bool deviceId = false;
    bool firmwareVersion = false;
    bool timeStamp = false;
};

// ExampleString: a sample of the report that a poll command's settings produce, as UTF-8 text.
// reportFormat is the list index (0 pass-through, 1 JSON format 1; anything else, as no
// selection, gives an empty sample); readings is the decimal value of the report count field,
// 0 taken as 1. Pass-through with three readings or more shows the first and the last reading
// around " + ... + "; JSON shows sample rows 1 and 2 around " ... ".
std::string ExampleString(int reportFormat, std::int32_t readings, PollReportParts parts);

} // namespace kelsun
