#pragma once

#include <cstdint>

namespace kelsun {

// Every device of the family answers this address whatever its own slave address, and answers
// with this address in the reply.
inline constexpr std::uint8_t BroadcastAddress = 0xFF;

namespace ModbusFunction {
inline constexpr std::uint8_t ReadHoldingRegisters = 3;
inline constexpr std::uint8_t ReadInputRegisters = 4;
inline constexpr std::uint8_t WriteSingleRegister = 6;
inline constexpr std::uint8_t WriteMultipleRegisters = 16;
// A register-table row carries this in place of a function the row does not support.
inline constexpr std::uint8_t NotSupported = 0xFF;
// A slave sets this bit in the echoed function code of an exception reply.
inline constexpr std::uint8_t ExceptionFlag = 0x80;
} // namespace ModbusFunction

} // namespace kelsun
