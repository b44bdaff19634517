#pragma once

#include <memory>
#include <string>

class QSettings;

namespace kelsun {

// The main window's remembered choices (INI): the user's settings when `file` is empty.
std::unique_ptr<QSettings> WindowSettings(const std::string& file);

} // namespace kelsun
