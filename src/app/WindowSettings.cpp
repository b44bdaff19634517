/*
 * Opens the INI settings, in the named file or in the user's own scope; the caller owns the object
 * it gets.
 */
#include "app/WindowSettings.h"

#include <QSettings>

namespace kelsun {

std::unique_ptr<QSettings> WindowSettings(const std::string& file) {
    if (file.empty()) {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Kelsun"), QStringLiteral("kelsun"));
    }
    return std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat);
}

} // namespace kelsun
