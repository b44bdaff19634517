#pragma once

#include <string>
#include <string_view>

namespace kelsun {

// The release every program of the project reports with --version and the About box: one
// number, set once in the top-level CMakeLists.txt.
std::string_view KelsunVersion();

// "<program> <version>" and the license line, as --version prints it.
std::string VersionText(std::string_view program);

} // namespace kelsun
