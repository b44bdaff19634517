#pragma once

#include "line/LineEngine.h"
#include "line/LinePlan.h"

#include <cstddef>
#include <stop_token>
#include <string>

namespace kelsun {

// What every station of a line shares: read-only, apart from the observer, which is told from
// each station's own thread.
struct StationPlace {
    const LinePlan& plan;
    const LineEnvironment& environment;
    LineObserver& observer;
    std::stop_token stop;
};

// One station's whole life on its own thread: its port opened (and opened again after it went
// away), a device awaited by probing, each device attempted and reported, then its removal
// awaited, until the line stops, `once` is done or the record store fails. Every wait ends at
// once when the line is stopped.
void RunStation(const StationPlace& place, std::size_t station, const std::string& port);

} // namespace kelsun
