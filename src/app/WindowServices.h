#pragma once

#include "monitor/LogStamp.h"

#include <chrono>
#include <string>

namespace kelsun {

class LogFileChooser;
class PortEnumerator;
class Prompt;

// What the main window takes from outside; tests replace these.
struct WindowServices {
    Prompt* prompt = nullptr; // required
    // The folder of "cmdlist.txt" and "default.ini"; empty for the executable's folder.
    std::string programDir;
    // Also look for "default.ini" in the user's configuration folder and the system's
    // (StartupProfileFolders) when the program's folder has none; tests turn it off.
    bool userAndSystemProfiles = true;
    // Time of the log stamps.
    WallClock clock = std::chrono::system_clock::now;
    // Lists the PC's serial ports; nullptr for the system's (udev).
    PortEnumerator* portEnumerator = nullptr;
    // Follow ports coming and going (udev monitor).
    bool watchHotPlug = true;
    // Where to save the traffic log; nullptr for the file dialog.
    LogFileChooser* logFileChooser = nullptr;
    // The file of the window's remembered choices (INI); empty for the user's settings.
    std::string settingsFile;
};

} // namespace kelsun
