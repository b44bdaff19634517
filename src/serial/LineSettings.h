#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelsun {

// Stop bits and parity keep the numeric codes that the selection lists' indexes carry:
// stop-bits index 0, 1, 2 and parity index 0 to 4.
enum class StopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };

// Line settings of an open port. Always raw binary, no flow control, parity checking
// off, DTR and RTS held off. A value outside the lists (data bits outside 5-8, a
// stop-bits or parity code outside the enumerators, baud rate 0) makes the open fail at
// the line-settings step, as a driver refusing it would.
struct LineSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t dataBits = 8;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
};

// The selection lists of the main window, in the order their items are shown. The
// parity texts are shown as they are (not translated).
inline constexpr std::array<std::string_view, 25> kBaudRateItems{
    "110",    "300",    "600",    "1200",   "2400",    "4800",    "9600",   "14400",  "19200",
    "38400",  "56000",  "57600",  "115200", "128000",  "230400",  "256000", "460800", "500000",
    "512000", "600000", "750000", "921600", "1000000", "1500000", "2000000"};
inline constexpr int kBaudRateDefaultIndex = 6;
static_assert(kBaudRateItems[kBaudRateDefaultIndex] == "9600");

inline constexpr std::array<std::string_view, 4> kDataBitsItems{"5", "6", "7", "8"};
inline constexpr int kDataBitsDefaultIndex = 3;
static_assert(kDataBitsItems[kDataBitsDefaultIndex] == "8");

inline constexpr std::array<std::string_view, 3> kStopBitsItems{"1", "1.5", "2"};
inline constexpr int kStopBitsDefaultIndex = 0;
static_assert(kStopBitsItems.size() == static_cast<std::size_t>(StopBits::Two) + 1);

inline constexpr std::array<std::string_view, 5> kParityItems{"None", "Odd", "Even", "Mark",
                                                              "Space"};
inline constexpr int kParityDefaultIndex = 0;
static_assert(kParityItems.size() == static_cast<std::size_t>(Parity::Space) + 1);

} // namespace kelsun
