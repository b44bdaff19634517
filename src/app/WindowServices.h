#pragma once

#include "monitor/LogStamp.h"

#include <chrono>
#include <string>

namespace kelsun {

class Prompt;

// What the main window takes from outside; tests replace these.
struct WindowServices {
    Prompt* prompt = nullptr; // required
    // The folder of "cmdlist.txt" and "default.ini"; empty for the executable's folder.
    std::string programDir;
    // Time of the log stamps.
    WallClock clock = std::chrono::system_clock::now;
};

} // namespace kelsun
