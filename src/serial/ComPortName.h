#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// The COM port that a Windows device's friendly name ends in: "USB-SERIAL CH340 (COM7)"
// gives "COM7". The text is matched without regard to case ("usb serial (com12)" gives
// "COM12"); blanks and a plus sign may stand before the number ("(COM 3)"), and reading
// stops at the first character that is no digit. Nothing for a name without "(COM", with
// no ")" after it, or with no port number from 1 on between them: no port can be opened
// by such a name. When "(COM" occurs more than once the last one counts ("Serial (COMx)
// Adapter (COM4)" gives "COM4").
std::optional<std::string> ComPortFromFriendlyName(std::string_view friendlyName);

// The device path that opens a COM port: "\\.\COM7". The prefix is needed from COM10 on
// and harmless before.
std::string ComPortPath(std::string_view portName);

} // namespace kelsun
