#pragma once

#include "config/ConfigProfile.h"
#include "line/DeviceValues.h"
#include "models/DeviceType.h"
#include "serial/LineSettings.h"
#include "view/ConfigFields.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelsun {

// What the user chose for a line.
struct LineOptions {
    std::string configFile;
    // One station each, in this order.
    std::vector<std::string> ports;
    LineSettings line;
    // The per-device value table (CSV); empty: none.
    std::string valuesFile;
    // A SQLite file path, or "postgresql://..." for a database shared by several PCs.
    std::string recordPlace;
    // Also write a device whose IMEI already has a passed record.
    bool rewritePassed = false;
    // Each station ends after its first device.
    bool once = false;
};

// A line checked whole before any station starts: the configuration file (it names its model and
// every value fits its field), the value table and the file's value templates (every column a key
// of that model's file sections, no duplicate key, every value fitting its field).
struct LinePlan {
    LineOptions options;
    CConfigProfile file{ProfileSections()};
    std::string fileText; // as read, for the record's hash
    DeviceType model = DeviceType::None;
    std::optional<ValueTable> table;
    ValueTemplates templates;
};

struct LinePreparation {
    std::shared_ptr<const LinePlan> plan; // null when refused
    // One line per problem, naming file, line and column where there are such (UTF-8).
    std::vector<std::string> problems;
};

LinePreparation PrepareLine(const LineOptions& options);

// The model a configuration file was saved from, as identification names it (a panel name
// counts); None when its Model= is empty or names no model the program knows.
DeviceType ModelOfFile(const CConfigProfile& file);

} // namespace kelsun
