#pragma once

#include <cstdint>
#include <string>

#include "serial/LineSettings.h"

namespace kelsun {

// One list's selection: its index (-1 when nothing is selected) and the item's text.
struct ListSelection {
    int index = -1;
    std::string text;
};

// What the main window's five port lists show, as it hands them over.
struct PortSelections {
    ListSelection port;
    std::string portPath; // device path of the selected port entry
    ListSelection baud;
    ListSelection dataBits;
    ListSelection stopBits;
    ListSelection parity;
};

// The port settings of one open or close action, built from the selections and then
// discarded. Texts are the items as shown; numbers: BaudRate and ByteSize are the
// decimal values of their texts (reading stops at the first non-digit), StopBits and
// Parity are the selected indexes of their lists, not values parsed from the texts.
struct ComboBoxOptions {
    std::int32_t PortIndex = -1;
    std::string csPort; // the selected port entry's text, for the status summary
    std::string csBaud;
    std::string csDataBits;
    std::string csStopBits;
    std::string csParity;
    std::string sPort; // device path; empty when no port entry is selected
    std::int32_t BaudRate = 0;
    std::int32_t ByteSize = 0;
    std::int32_t StopBits = 0;
    std::int32_t Parity = 0;
};

ComboBoxOptions ReadComboBoxOptions(const PortSelections& selections);

// The settings shown before any port was opened: port index 1, 9600 baud, 8 data bits,
// 1 stop bit, no parity, no path.
ComboBoxOptions DefaultPortSettings();

// The line settings the options ask for. Values outside what LineSettings can carry
// (a negative baud rate, data bits, stop-bits or parity codes beyond their lists) are
// turned into values that the port refuses at its line-settings step.
LineSettings LineSettingsFrom(const ComboBoxOptions& options);

} // namespace kelsun
