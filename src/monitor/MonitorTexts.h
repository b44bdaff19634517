#pragma once

#include <string_view>

namespace kelsun {

// Status line of every command refused because no port is open (UTF-8, as the log holds it).
inline constexpr std::string_view kPortNotOpenStatus = "串口尚未打开，请先打开串口！";

} // namespace kelsun
