#pragma once

#include "protocol/RegisterTables.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// What each register-table row means, in the words of the pages that show it (UTF-8), so that a
// frame in the traffic log can say which setting it reads or writes.
namespace kelsun {

// The row's meaning within a port, without the port ("串口参数", "JSON模板3").
std::string PortRowName(std::size_t port, std::size_t row);
// "端口1 串口参数"; the KT310-C threshold rows, the same registers in every port, carry no port.
std::string QualifiedPortRowName(std::size_t port, std::size_t row);
// "配置模式开关", "产品型号 固件版本".
std::string_view BroadcastRowName(std::size_t row);

// The name of the row of the register map that holds `address` for a frame with `function`
// (input registers name the identity rows, holding registers the port and broadcast rows), or an
// empty text when the map has no such register.
std::string RegisterMeaning(std::uint8_t function, std::uint16_t address);

} // namespace kelsun
