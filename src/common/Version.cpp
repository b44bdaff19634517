/*
 * Joins a program's name, the version from the build's KELSUN_VERSION string macro and the license
 * line.
 */
#include "common/Version.h"

namespace kelsun {

std::string_view KelsunVersion() {
    return KELSUN_VERSION;
}

std::string VersionText(std::string_view program) {
    std::string text(program);
    text += ' ';
    text += KelsunVersion();
    text += "\nLicensed under the Apache License, Version 2.0.\n";
    return text;
}

} // namespace kelsun
